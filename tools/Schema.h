#pragma once
#include <vector>

// The tables of a new database, one statement each. Keys are autonumbers that are never
// reused; 16-bit numbers and flags are SMALLINT, 32-bit numbers INTEGER, single-precision
// numbers REAL; flags hold 1 or 0. Columns are in the order the records list them.
namespace schema {

const std::vector<const char*>& Statements();

}  // namespace schema
