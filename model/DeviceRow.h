#pragma once
#include <cstddef>
#include <string>

#include "model/clsDevice.h"
#include "platform/db/Connection.h"

// The mapping between clsDevice and a row of table Devices.
namespace DeviceRow {

// Reads the row into Dev: every column (DeviceId only when withId), flags as 0 false and every
// other number true, Name without surrounding blanks. State is not touched. On a missing
// column, a NULL or a value that does not fit, Dev is left unchanged and Why names the problem.
bool Read(const db::RecordSet& rs, std::size_t row, bool withId, clsDevice& dev, std::string& why);

// INSERT of the 30 stored columns other than DeviceId, and its values.
const std::string& InsertSql();
db::Params InsertValues(const clsDevice& dev);

// UPDATE of the 29 columns other than DeviceId and NewLayoutName for one DeviceId, and its
// values (the DeviceId last).
const std::string& UpdateSql();
db::Params UpdateValues(const clsDevice& dev);

// Copies the 29 columns of UpdateSql from one record into another.
void CopyEditable(const clsDevice& from, clsDevice& to);

}  // namespace DeviceRow
