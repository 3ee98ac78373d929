#include "model/LayoutsUpgrade.h"

#include <set>
#include <string_view>
#include <vector>

#include "core/clsState.h"
#include "core/mdlMainDb.h"
#include "model/LayoutFile.h"
#include "model/SheetFile.h"
#include "model/TableColumns.h"

namespace LayoutsUpgrade {
namespace {

// The columns added after the first version, in the order they were added: the last ones.
constexpr std::size_t kColumns = std::size(tables::kLayoutColumns);
constexpr const tables::Column<clsLayout>& kOutputMayExist = tables::kLayoutColumns[kColumns - 3];
constexpr const tables::Column<clsLayout>& kSheetFileId = tables::kLayoutColumns[kColumns - 2];
constexpr const tables::Column<clsLayout>& kJobNotice = tables::kLayoutColumns[kColumns - 1];
static_assert(std::string_view(kOutputMayExist.Name) == "OutputMayExist");
static_assert(std::string_view(kSheetFileId.Name) == "SheetFileId");
static_assert(std::string_view(kJobNotice.Name) == "JobNotice");

const std::string kTable = tables::kLayouts.Name;

bool AddColumn(db::Connection& connection, const tables::Column<clsLayout>& column) {
    return connection.Execute("ALTER TABLE " + kTable + " ADD COLUMN " + tables::ColumnSql(column));
}

// A finished layout stored again since reads composed: what it was is not known any more.
bool AddOutputMayExist(db::Connection& connection) {
    return AddColumn(connection, kOutputMayExist) &&
           connection.Execute("UPDATE " + kTable + " SET " + kOutputMayExist.Name +
                                  "=1 WHERE State NOT IN ('', ?, ?) OR FinallyPicPathFileName<>''",
                              {gState().LayoutOver(), gState().Stoped()});
}

// A file at an image-file layout's sheet path is taken as its sheet where the layout may have
// written it: only at the path the earlier versions wrote, the name as stored with any blanks around
// it. A table that kept no output flag gives no sign of what was output: any file at that path is
// taken, as the earlier versions took it (it may be output, its copies stay counted, and the layout
// may replace it). A table that kept the flag tells it: only a layout flagged as output may have
// written a sheet; the flag stays as stored.
bool AddSheetFileId(db::Connection& connection, bool flagKept) {
    if (!AddColumn(connection, kSheetFileId)) return false;
    auto rs = connection.Query("SELECT l.LayoutId AS Id, l.Name AS Name, l.OutPath AS OutPath, l." +
                               std::string(kOutputMayExist.Name) + " AS Flag FROM " + kTable +
                               " l JOIN Devices d ON d.DeviceId=l.DeviceId WHERE IFNULL(d.Printer,'')=''");
    if (!rs) return false;
    struct Sheet {
        int64_t id;
        std::string identity;
    };
    std::vector<Sheet> sheets;
    for (; !rs->Eof(); rs->MoveNext()) {
        const std::string outPath = rs->Field("OutPath").Bytes(), name = rs->Field("Name").Bytes();
        const auto file = LayoutFile::OutputFile(outPath, name);
        if (!file || *file != LayoutFile::Join(outPath, name)) continue;
        if (SheetFile::Check(*file, {}) != SheetFile::Standing::Other) continue;
        if (flagKept && rs->Field("Flag").AsInteger().value_or(0) == 0) continue;
        if (std::string identity = SheetFile::IdentityOf(*file); !identity.empty())
            sheets.push_back({rs->Field("Id").AsInteger().value_or(0), std::move(identity)});
    }
    for (const Sheet& s : sheets)
        if (!connection.Execute("UPDATE " + kTable + " SET " + kOutputMayExist.Name + "=1, " + kSheetFileId.Name +
                                    "=? WHERE LayoutId=?",
                                {s.identity, s.id}))
            return false;
    return true;
}

}  // namespace

bool Run(db::Connection& connection, std::string& why) {
    auto columns = connection.Query("PRAGMA table_info(" + kTable + ")");
    if (!columns) {
        why = mdlMain::DbFailureText(connection);
        return false;
    }
    std::set<std::string> has;
    for (; !columns->Eof(); columns->MoveNext()) has.insert(columns->Field("name").Bytes());
    const bool addOutput = !has.contains(kOutputMayExist.Name), addSheet = !has.contains(kSheetFileId.Name);
    // No earlier version kept what a finished job named: every row starts without it.
    const bool addNotice = !has.contains(kJobNotice.Name);
    if (!addOutput && !addSheet && !addNotice) return true;

    db::Transaction t(connection);
    const bool ok = t.Ok() && (!addOutput || AddOutputMayExist(connection)) &&
                    (!addSheet || AddSheetFileId(connection, !addOutput)) &&
                    (!addNotice || AddColumn(connection, kJobNotice)) && t.Commit();
    if (!ok) {
        why = mdlMain::DbFailureText(connection);
        t.Rollback();
    }
    return ok;
}

}  // namespace LayoutsUpgrade
