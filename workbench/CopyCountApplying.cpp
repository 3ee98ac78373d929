#include "workbench/CopyCountApplying.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "core/clsLanguage.h"
#include "core/mdlMain.h"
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

void Add(Folder& f, CopyCountChange& c) {
    f.All.push_back(&c);
    auto& rows = f.ByKey[c.PicKey];
    if (rows.empty()) f.Keys.push_back(c.PicKey);
    rows.push_back(&c);
}

std::vector<Folder> ByFolder(std::vector<CopyCountChange>& changes) {
    std::vector<Folder> folders;
    std::map<std::string, std::size_t> at;
    for (CopyCountChange& c : changes) {
        const std::string cache = mdlMain::GetFolderPart(c.PicKey);
        const auto [it, added] = at.try_emplace(cache, folders.size());
        if (added) folders.push_back({cache, {}, {}, {}});
        Add(folders[it->second], c);
    }
    return folders;
}

void Note(std::vector<std::string>& list, std::vector<std::string>* unchanged, const std::string& folder) {
    if (std::find(list.begin(), list.end(), folder) != list.end()) return;
    list.push_back(folder);
    if (unchanged) unchanged->push_back(folder);
}

void AddIds(std::vector<int64_t>& ids, const std::vector<CopyCountChange*>& rows) {
    for (const CopyCountChange* c : rows)
        if (c->ChangeId != 0) ids.push_back(c->ChangeId);
}

// The folder's changes still recorded from earlier, followed by its changes now, into merged
// (whose changes live in held). False with the reason in why when the table cannot be read.
bool WithWaiting(db::Connection& journal, const Folder& folder, std::vector<CopyCountChange>& held, Folder& merged,
                 std::string& why) {
    auto recorded = CopyCountChanges::Pending(journal, why, folder.Cache);
    if (!recorded) return false;
    std::set<int64_t> now;
    for (const CopyCountChange* c : folder.All) now.insert(c->ChangeId);
    // Rows that cannot be read are the start's to name.
    for (CopyCountChange& c : recorded->Changes)
        if (!now.contains(c.ChangeId)) held.push_back(std::move(c));
    merged.Cache = folder.Cache;
    for (CopyCountChange& c : held) Add(merged, c);
    for (CopyCountChange* c : folder.All) Add(merged, *c);
    return true;
}

using Counts = std::pair<std::optional<int32_t>, std::optional<int32_t>>;

// Applies one folder's changes; the ChangeIds of those it made, or dropped, go into taken.
void ApplyFolder(clsPrivateCfg& cfg, db::Connection* journal, bool waiting, Folder& given, Outcome& out,
                 std::vector<int64_t>& taken) {
    FolderCopyCounts counts(cfg, given.Cache);
    if (counts.State() == FolderCopyCounts::Standing::Gone) {
        Note(out.Pending, &out.Unchanged, counts.PictureFolder());
        AddIds(out.Waiting, given.All);
        return;
    }
    if (counts.State() == FolderCopyCounts::Standing::Barred) {
        Note(out.NotKept, &out.Unchanged, counts.PictureFolder());
        AddIds(taken, given.All);
        return;
    }
    std::string why;
    std::vector<CopyCountChange> held;
    Folder merged;
    if (waiting && journal && !WithWaiting(*journal, given, held, merged, why)) {
        Note(out.DbFailed, nullptr, counts.PictureFolder());
        out.DbError = why;
        return;
    }
    Folder& folder = waiting && journal ? merged : given;
    std::vector<Counts> recorded;
    for (const CopyCountChange* c : folder.All) recorded.emplace_back(c->Before, c->After);
    std::vector<std::pair<std::string, int64_t>> writes;
    for (const std::string& key : folder.Keys) {
        const std::string name = mdlMain::GetPicNameOfPc1(key);
        if (!counts.HasRecord(name)) continue;  // nothing to change: the picture keeps its count
        const std::optional<int64_t> stored = counts.Count(name);
        const std::optional<int64_t> count = Follow(folder.ByKey[key], stored);
        if (count && count != stored) writes.emplace_back(name, *count);
    }
    // The rows whose changes took other counts than recorded are stored again before the file
    // changes, so that no change is ever made twice. A row is written again whole: every change
    // of it lies in this folder.
    std::set<int64_t> changed;
    for (std::size_t i = 0; i < folder.All.size(); ++i) {
        const CopyCountChange& c = *folder.All[i];
        if (Counts(c.Before, c.After) != recorded[i]) changed.insert(c.ChangeId);
    }
    changed.erase(0);  // a change not recorded touches no database
    std::vector<CopyCountChange> rewritten;
    for (const CopyCountChange* c : folder.All)
        if (changed.contains(c->ChangeId)) rewritten.push_back(*c);
    if (!rewritten.empty()) {
        if (!journal) {
            Note(out.Pending, &out.Unchanged, counts.PictureFolder());
            return;
        }
        if (!CopyCountChanges::Resolve(*journal, rewritten, why)) {
            Note(out.DbFailed, nullptr, counts.PictureFolder());
            out.DbError = why;
            return;
        }
    }
    for (const auto& [name, count] : writes) counts.Set(name, count);
    if (!counts.Flush()) Note(out.NotKept, &out.Unchanged, counts.PictureFolder());
    AddIds(taken, folder.All);
}

Outcome ApplyChanges(clsPrivateCfg& cfg, db::Connection* journal, std::vector<CopyCountChange> changes,
                     Clearing clearing, bool waiting) {
    Outcome out;
    if (gInterrupt == Interrupt::BeforeFolders) return out;
    std::vector<Folder> folders = ByFolder(changes);
    std::vector<int64_t> done;
    for (Folder& folder : folders) ApplyFolder(cfg, journal, waiting, folder, out, done);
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

std::string Lines(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) text += FolderCache::ShownName(folder) + "\n";
    return text;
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
            if (now != *c.Before) {  // made on top of what it meets, and recorded so
                c.Before = ToInt32(now);
                c.After = FolderCopyCounts::Held(now + c.Delta);
            }
            count = *c.After;
        }
    }
    return count;
}

Outcome Apply(clsPrivateCfg& cfg, db::Connection* journal, std::vector<CopyCountChange> changes, Clearing clearing) {
    return ApplyChanges(cfg, journal, std::move(changes), clearing, true);
}

Outcome ApplyRecorded(clsPrivateCfg& cfg, db::Connection& journal) {
    std::string why;
    auto recorded = CopyCountChanges::Pending(journal, why);
    if (!recorded) {
        Outcome out;
        out.DbError = why;
        return out;
    }
    // Every recorded change is here, in order: none waits outside them.
    Outcome out = ApplyChanges(cfg, &journal, std::move(recorded->Changes), Clearing::Now, false);
    // Rows that stay are not named: the database's failure is told, and a later start names them.
    if (CopyCountChanges::Clear(journal, recorded->DamagedIds, why))
        out.Damaged = std::move(recorded->Damaged);
    else if (out.DbError.empty())
        out.DbError = why;
    return out;
}

bool Forget(db::Connection& journal, const Outcome& outcome, std::string& why) {
    return CopyCountChanges::Clear(journal, outcome.Waiting, why);
}

std::string StartText(const Outcome& outcome) {
    const clsLanguage& t = gLanguage();
    std::string text;
    const auto list = [&text](const std::string& title, const std::vector<std::string>& folders) {
        if (folders.empty()) return;
        if (!text.empty()) text += "\n";
        text += title + "\n" + Lines(folders);
    };
    list(t.F_Typeseting_CountsNotKept(), outcome.NotKept);
    list(t.F_Main_CopiesPending(), outcome.Pending);
    if (!outcome.Pending.empty()) text += "\n" + t.F_Main_CopiesForget();
    return text;
}

std::string DbErrText(const std::string& database, const std::string& reason, const std::vector<std::string>& folders) {
    // The words that announce the folders only when there are folders to name.
    const clsLanguage& t = gLanguage();
    return (folders.empty() ? t.F_Main_CopiesDbErrNoFolder() : t.F_Main_CopiesDbErr()) + "\n" +
           FolderCache::ShownName(database) + "\n" + reason + "\n" + Lines(folders);
}

std::string DbErrText(const std::string& database, const Outcome& outcome) {
    return outcome.DbError.empty() ? std::string() : DbErrText(database, outcome.DbError, outcome.DbFailed);
}

std::string DamagedText(const Outcome& outcome) {
    return outcome.Damaged.empty() ? std::string() : gLanguage().F_Main_CopiesDamaged() + "\n" + outcome.Damaged + "\n";
}

void InterruptForTest(Interrupt at) { gInterrupt = at; }

}  // namespace CopyCountApplying
