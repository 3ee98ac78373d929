#include "model/CopyCountsUpgrade.h"

#include "core/mdlMainDb.h"
#include "model/CopyCountChanges.h"

namespace CopyCountsUpgrade {

bool Run(db::Connection& connection, std::string& why) {
    // Looked for first: a database that has the table is not written at all.
    auto found = connection.Query("SELECT name FROM sqlite_master WHERE type='table' AND name=?",
                                  {CopyCountChanges::kTable});
    if (found && !found->Eof()) return true;
    if (!found || !connection.Execute(CopyCountChanges::CreateTableSql())) {
        why = mdlMain::DbFailureText(connection);
        return false;
    }
    return true;
}

}  // namespace CopyCountsUpgrade
