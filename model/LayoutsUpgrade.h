#pragma once
#include <string>

#include "platform/db/Connection.h"

// Brings table Layouts of a database made by an earlier version to the columns of this one.
namespace LayoutsUpgrade {

// Adds the columns the table lacks, in one transaction; a table that has them all is left alone.
// OutputMayExist, when added, is set for the rows whose output may exist already: a state other
// than not sent (""), composed ("1") and stopped ("5"), or a final picture name. With SheetFileId,
// a file standing at an image-file layout's sheet path (LayoutFile::OutputFile) is taken as the
// layout's sheet (its identity kept, OutputMayExist set) where the layout may have written it: on a
// table that had OutputMayExist, only for a layout flagged as output whose stored name made that
// very path (no blanks around it); on one that had not, for every layout. JobNotice, when added,
// is empty in every row. False with the database's reason when the table cannot be read or changed
// (another writer's lock).
bool Run(db::Connection& connection, std::string& why);

}  // namespace LayoutsUpgrade
