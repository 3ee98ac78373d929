#pragma once
#include <string>

#include "platform/db/Connection.h"

// Brings a database made by an earlier version to the tables of this one for the copy counts.
namespace CopyCountsUpgrade {

// Makes table CopyCountChanges when the database lacks it; a database that has it is left
// alone. False with the database's reason when the table cannot be looked for or made.
bool Run(db::Connection& connection, std::string& why);

}  // namespace CopyCountsUpgrade
