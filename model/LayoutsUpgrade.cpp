#include "model/LayoutsUpgrade.h"

#include <iterator>
#include <string_view>

#include "core/clsState.h"
#include "model/TableColumns.h"

namespace LayoutsUpgrade {
namespace {

constexpr const tables::Column<clsLayout>& kAdded = tables::kLayoutColumns[std::size(tables::kLayoutColumns) - 1];
static_assert(std::string_view(kAdded.Name) == "OutputMayExist");

}  // namespace

bool Run(db::Connection& connection, std::string& why) {
    const std::string table = tables::kLayouts.Name;
    auto columns = connection.Query("PRAGMA table_info(" + table + ")");
    if (!columns) {
        why = connection.LastError();
        return false;
    }
    for (; !columns->Eof(); columns->MoveNext())
        if (columns->Field("name").Bytes() == kAdded.Name) return true;

    db::Transaction t(connection);
    // A finished layout stored again since reads composed: what it was is not known any more.
    const bool ok = t.Ok() && connection.Execute("ALTER TABLE " + table + " ADD COLUMN " + tables::ColumnSql(kAdded)) &&
                    connection.Execute("UPDATE " + table + " SET " + kAdded.Name +
                                           "=1 WHERE State NOT IN ('', ?, ?) OR FinallyPicPathFileName<>''",
                                       {gState().LayoutOver(), gState().Stoped()}) &&
                    t.Commit();
    if (!ok) {
        why = connection.LastError();
        t.Rollback();
    }
    return ok;
}

}  // namespace LayoutsUpgrade
