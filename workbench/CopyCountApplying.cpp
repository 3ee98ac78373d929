#include "workbench/CopyCountApplying.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "model/ErrInfo.h"
#include "workbench/FolderCache.h"
#include "workbench/FolderCopyCounts.h"

namespace CopyCountApplying {
namespace {

Interrupt gInterrupt = Interrupt::None;

int32_t ToInt32(int64_t count) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(count, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The changes of one folder, grouped by picture in the order of each picture's first change.
struct Folder {
    std::string Cache;  // the folder part of the keys
    std::vector<std::string> Keys;
    std::map<std::string, std::vector<CopyCountChange*>> ByKey;
    std::vector<CopyCountChange*> All;  // in the order recorded
};

std::vector<Folder> ByFolder(std::vector<CopyCountChange>& changes) {
    std::vector<Folder> folders;
    std::map<std::string, std::size_t> at;
    for (CopyCountChange& c : changes) {
        const std::string cache = mdlMain::GetFolderPart(c.PicKey);
        const auto [it, added] = at.try_emplace(cache, folders.size());
        if (added) folders.push_back({cache, {}, {}, {}});
        Folder& f = folders[it->second];
        f.All.push_back(&c);
        auto& rows = f.ByKey[c.PicKey];
        if (rows.empty()) f.Keys.push_back(c.PicKey);
        rows.push_back(&c);
    }
    return folders;
}

void Note(std::vector<std::string>& list, std::vector<std::string>& unchanged, const std::string& folder) {
    if (std::find(list.begin(), list.end(), folder) != list.end()) return;
    list.push_back(folder);
    unchanged.push_back(folder);
}

void AddIds(std::vector<int64_t>& ids, const std::vector<CopyCountChange*>& rows) {
    for (const CopyCountChange* c : rows)
        if (c->ChangeId != 0) ids.push_back(c->ChangeId);
}

// Applies one folder's changes; false when they stay recorded.
bool ApplyFolder(clsPrivateCfg& cfg, db::Connection* journal, Folder& folder, Outcome& out) {
    FolderCopyCounts counts(cfg, folder.Cache);
    if (counts.State() == FolderCopyCounts::Standing::Gone) {
        Note(out.Pending, out.Unchanged, counts.PictureFolder());
        return false;
    }
    if (counts.State() == FolderCopyCounts::Standing::Barred) {
        Note(out.NotKept, out.Unchanged, counts.PictureFolder());
        return true;
    }
    std::set<int64_t> resolved;  // the rows whose changes of unknown Before took it
    std::vector<std::pair<std::string, int64_t>> writes;
    for (const std::string& key : folder.Keys) {
        const std::string name = mdlMain::GetPicNameOfPc1(key);
        if (!counts.HasRecord(name)) continue;  // nothing to change: the picture keeps its count
        const std::vector<CopyCountChange*>& rows = folder.ByKey[key];
        std::vector<bool> unknown;
        for (const CopyCountChange* c : rows) unknown.push_back(!c->Before);
        const std::optional<int64_t> stored = counts.Count(name);
        const std::optional<int64_t> count = Follow(rows, stored);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (unknown[i] && rows[i]->Before && rows[i]->ChangeId != 0) resolved.insert(rows[i]->ChangeId);
        if (count && count != stored) writes.emplace_back(name, *count);
    }
    // Known before the file changes, so that the change is never made twice. A row is written again
    // whole: every change of it lies in this folder.
    std::vector<CopyCountChange> rewritten;
    for (const CopyCountChange* c : folder.All)
        if (resolved.contains(c->ChangeId)) rewritten.push_back(*c);
    std::string why;
    if (!rewritten.empty() && (!journal || !CopyCountChanges::Resolve(*journal, rewritten, why))) {
        Note(out.Pending, out.Unchanged, counts.PictureFolder());
        return false;
    }
    for (const auto& [name, count] : writes) counts.Set(name, count);
    if (!counts.Flush()) Note(out.NotKept, out.Unchanged, counts.PictureFolder());
    return true;
}

}  // namespace

std::optional<int64_t> Follow(const std::vector<CopyCountChange*>& changes, std::optional<int64_t> stored) {
    std::size_t written = 0;  // the changes before this one were written already
    if (stored)
        for (std::size_t i = changes.size(); i-- > 0;)
            if (changes[i]->After && *changes[i]->After == *stored) {
                written = i + 1;
                break;
            }
    std::optional<int64_t> count = stored;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        CopyCountChange& c = *changes[i];
        if (!c.Before || !c.After) {  // never written: the count met now is its Before
            if (!count) continue;
            c.Before = ToInt32(*count);
            c.After = FolderCopyCounts::Held(*count + c.Delta);
            count = *c.After;
        } else if (i >= written) {
            const int64_t now = count.value_or(0);
            count = now == *c.Before ? *c.After : FolderCopyCounts::Held(now + c.Delta);
        }
    }
    return count;
}

Outcome Apply(clsPrivateCfg& cfg, db::Connection* journal, std::vector<CopyCountChange> changes, Clearing clearing) {
    Outcome out;
    if (gInterrupt == Interrupt::BeforeFolders) return out;
    std::vector<Folder> folders = ByFolder(changes);
    std::vector<int64_t> done;
    for (Folder& folder : folders) {
        if (!ApplyFolder(cfg, journal, folder, out)) continue;
        for (const std::string& key : folder.Keys) AddIds(done, folder.ByKey[key]);
    }
    if (gInterrupt == Interrupt::BeforeClearing) return out;
    if (clearing == Clearing::Later) {
        out.Taken = std::move(done);
        return out;
    }
    // Left recorded when the database refuses: applied again, they find their After written.
    std::string why;
    if (journal) CopyCountChanges::Clear(*journal, std::move(done), why);
    return out;
}

Outcome ApplyRecorded(clsPrivateCfg& cfg, db::Connection& journal, std::string& error) {
    std::string damaged, why;
    auto pending = CopyCountChanges::Pending(journal, damaged, why);
    if (!pending) {
        error = ErrInfoText("CopyCountApplying", "ApplyRecorded", why);
        return {};
    }
    if (!damaged.empty()) error = ErrInfoText("CopyCountApplying", "ApplyRecorded", damaged);
    return Apply(cfg, &journal, std::move(*pending));
}

std::string StartText(const Outcome& outcome) {
    const clsLanguage& t = gLanguage();
    std::string text;
    const auto list = [&text](const std::string& title, const std::vector<std::string>& folders) {
        if (folders.empty()) return;
        if (!text.empty()) text += "\n";
        text += title + "\n";
        for (const std::string& folder : folders) text += FolderCache::ShownName(folder) + "\n";
    };
    list(t.F_Main_CopiesPending(), outcome.Pending);
    list(t.F_Typeseting_CountsNotKept(), outcome.NotKept);
    return text;
}

void InterruptForTest(Interrupt at) { gInterrupt = at; }

}  // namespace CopyCountApplying
