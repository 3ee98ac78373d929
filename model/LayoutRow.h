#pragma once
#include <cstddef>
#include <string>

#include "platform/db/Connection.h"

class clsLayout;

// The mapping between clsLayout and a row of table Layouts, shared by the main program and
// the workers.
namespace LayoutRow {

// Reads the twenty-three columns of the row into Layout: Name without surrounding blanks, flags as
// 0 false and every other number true. On a missing column, a NULL or a value that does not
// fit, Layout is left unchanged and Why names the row and the problem.
bool Read(const db::RecordSet& rs, std::size_t row, clsLayout& layout, std::string& why);

// INSERT of the twenty-two columns Name .. JobNotice, and its values.
const std::string& InsertSql();
db::Params InsertValues(const clsLayout& layout);

// UPDATE of the twenty-two columns Name .. JobNotice for one LayoutId, and its values (the LayoutId
// last).
const std::string& UpdateSql();
db::Params UpdateValues(const clsLayout& layout);

// Copies the twenty-two columns Name .. JobNotice from one record into another.
void CopyEditable(const clsLayout& from, clsLayout& to);
// Copies all twenty-three columns, LayoutId included; never the details.
void CopyStored(const clsLayout& from, clsLayout& to);

}  // namespace LayoutRow
