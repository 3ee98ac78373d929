#include "model/DeletedLayoutFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include "core/clsLanguage.h"
#include "core/mdlMainDb.h"
#include "model/LayoutFile.h"
#include "model/SheetFile.h"
#include "model/clsLayout.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HiddenLeft.h"
#include "platform/files/HiddenNames.h"

namespace {

std::string SizeOf(const std::string& path) {
    struct stat st {};
    return std::to_string(::lstat(path.c_str(), &st) == 0 ? st.st_size : 0);
}

// The names a person looks for where the marks are not known: any station's mark (eight letters and
// digits) and the layout's id, and the oldest form, the layout's id alone.
std::string NamePatterns(int32_t layoutId) {
    const std::string id = std::to_string(layoutId);
    const std::string anyStation(8, '?');
    return "\".qv" + anyStation + "-" + id + "-*\", \".qv" + id + "-*\"";
}

}  // namespace

std::optional<DeletedSheet> DeletedSheet::Of(const clsLayout& layout, bool printer) {
    if (printer) return std::nullopt;
    const auto path = LayoutFile::OutputFile(layout.OutPath, layout.Name);
    if (!path) return std::nullopt;
    return DeletedSheet{layout.LayoutId, layout.Name, *path, layout.SheetFileId};
}

void DeletedLayoutFiles::ClearAll(db::Connection& connection, const std::vector<DeletedSheet>& sheets,
                                  const Station& station) {
    if (sheets.empty()) return;
    StationMarks marks;
    std::string why;
    if (LoadStationMarks(connection, marks, why, station)) {
        for (const DeletedSheet& sheet : sheets) Clear(sheet, marks);
        return;
    }
    // The database's own failure in the catalogue's words (another program holding it); else why.
    const std::string reason = why == connection.LastError() ? mdlMain::DbFailureText(connection) : why;
    for (const DeletedSheet& sheet : sheets) Unread(sheet, reason);
}

void DeletedLayoutFiles::Clear(const DeletedSheet& sheet, const StationMarks& marks) {
    const clsLanguage& t = gLanguage();
    const std::vector<std::string> all = LayoutHiddenMarks(marks, sheet.LayoutId);
    const SheetFile::Replacing rule(sheet.Kept);
    // What each file of the layout's own was found to be: its sheet, or the file the operator agreed
    // to replace (a seen identity).
    std::map<std::pair<dev_t, ino_t>, bool> agreed;
    const files::HiddenLeft left = files::ClearHiddenLeft(
        sheet.Path, all.front(),
        [&](const struct stat& st, const std::function<std::string()>& digestOf) {
            const std::string as = rule.OwnAs(st, digestOf);
            if (!as.empty()) agreed[{st.st_dev, st.st_ino}] = SheetFile::IsSeen(as);
            return !as.empty();
        },
        {all.begin() + 1, all.end()});
    const auto isAgreed = [&](const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return false;
        const auto found = agreed.find({st.st_dev, st.st_ino});
        return found != agreed.end() && found->second;
    };

    std::vector<std::string> lines;
    const auto stuck = [&](const std::string& hidden, int error) {
        lines.push_back(error ? t.F_Main_DeletedStuck0(hidden, SizeOf(hidden), std::strerror(error))
                              : t.F_Main_DeletedNoName0(hidden, SizeOf(hidden)));
    };
    if (left.OwnBack) lines.push_back(isAgreed(sheet.Path) ? t.F_Main_DeletedAgreedBack() : t.F_Main_DeletedSheetBack());
    // No job of the layout comes to put its sheet at the path: the file held for it comes to sight.
    int nextKept = 0;
    for (const files::HiddenLeft::Standing& held : left.Held) {
        const bool own = isAgreed(held.Path);
        const files::Brought brought = files::BringToSight(held.Path, sheet.Path, &nextKept);
        if (brought.Now == held.Path)
            stuck(held.Path, brought.Error);
        else if (brought.Now == sheet.Path)
            lines.push_back(own ? t.F_Main_DeletedAgreedBack() : t.F_Main_DeletedSheetBack());
        else
            lines.push_back(own ? t.F_Main_DeletedAgreedKept0(brought.Now) : t.F_Main_DeletedSheetKept0(brought.Now));
    }
    for (const files::HiddenLeft::File& f : left.Others) {
        if (f.Now == f.Hidden)
            stuck(f.Hidden, f.Error);
        else if (f.Now == sheet.Path)
            lines.push_back(t.F_Main_DeletedFileBack0(f.Hidden));
        else
            lines.push_back(t.F_Main_DeletedFileKept0(f.Hidden, f.Now));
    }
    // Records keep for the layout's next job that the file at the path is not its own: none comes.
    // Those under an earlier mark the clean-up counted as of unknown origin.
    const std::vector<std::string> records = files::ClearTold(sheet.Path, all);
    for (const files::HiddenLeft::Standing& s : left.Unknown)
        if (std::find(records.begin(), records.end(), s.Path) == records.end())
            lines.push_back(t.F_Main_DeletedUnknown0(s.Path, std::to_string(s.Size)));
    for (const files::HiddenLeft::Standing& s : left.InUse)
        lines.push_back(s.Error ? t.F_Main_DeletedLockRefused0(s.Path, std::to_string(s.Size), std::strerror(s.Error))
                                : t.F_Main_DeletedInUse0(s.Path, std::to_string(s.Size)));
    if (lines.empty()) return;
    std::string paragraph = t.F_Main_DeletedHidden0(sheet.Name, sheet.Path);
    for (const std::string& line : lines) paragraph += "\n" + line;
    paragraphs_.push_back(std::move(paragraph));
}

void DeletedLayoutFiles::Unread(const DeletedSheet& sheet, const std::string& why) {
    paragraphs_.push_back(
        gLanguage().F_Main_DeletedUnread0(sheet.Name, files::FolderOf(sheet.Path), NamePatterns(sheet.LayoutId)) +
        "\n" + why);
}

std::string DeletedLayoutFiles::Message() const {
    std::string text;
    for (const std::string& paragraph : paragraphs_) text += (text.empty() ? "" : "\n\n") + paragraph;
    return text;
}
