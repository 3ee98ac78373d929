#pragma once
#include <string>

#include "platform/db/Connection.h"

// Brings table Layouts of a database made by an earlier version to the columns of this one.
namespace LayoutsUpgrade {

// Adds the column OutputMayExist when the table lacks it, set for the rows whose output may
// exist already: a state other than not sent (""), composed ("1") and stopped ("5"), or a
// final picture name. One transaction; a table that has the column is left alone. False with
// the database's reason when the table cannot be read or changed (another writer's lock).
bool Run(db::Connection& connection, std::string& why);

}  // namespace LayoutsUpgrade
