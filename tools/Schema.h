#pragma once
#include <string>
#include <vector>

// The tables of a new database, one statement each, made from the tables' column lists
// (model/TableColumns.h); flags hold 1 or 0. The database's identity is not among them: the
// program's first start at a station makes it, with that station (model/StationMarks.h).
namespace schema {

const std::vector<std::string>& Statements();

}  // namespace schema
