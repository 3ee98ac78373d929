#pragma once
#include <cstddef>
#include <string>

#include "model/clsLayoutDetail.h"
#include "platform/db/Connection.h"

// The mapping between clsLayoutDetail and a row of table LayoutDetails, shared by the main
// program and the workers.
namespace LayoutDetailRow {

// Reads the fourteen columns of the row into Detail (Rotation: 0 false, every other number
// true). On a missing column, a NULL or a value that does not fit, Detail is left unchanged
// and Why names the row and the problem.
bool Read(const db::RecordSet& rs, std::size_t row, clsLayoutDetail& detail, std::string& why);

// INSERT of the thirteen columns LayoutId .. TypesettingFlag, and its values.
const std::string& InsertSql();
db::Params InsertValues(const clsLayoutDetail& detail);

}  // namespace LayoutDetailRow
