#include "mainwindow/OutcomeStore.h"

#include "core/clsState.h"
#include "model/clsLayouts.h"

namespace {
constexpr int kState = static_cast<int>(OutcomeStore::Part::State);
constexpr int kOutput = static_cast<int>(OutcomeStore::Part::Output);
}  // namespace

void OutcomeStore::Store(int32_t layoutId, Part part) {
    const auto l = layouts_.GetLayoutById(layoutId);
    if (!l) return;
    if (part == Part::State && l->State == gState().Working() && !waiting_.contains(layoutId)) return;
    // Behind reports that wait on a hold it waits too, without a try of its own: Retry tries them all.
    const bool held = Held();
    Waiting& w = waiting_[layoutId];
    w.parts |= static_cast<int>(part);
    if (held) {
        w.inUse = true;
        return;
    }
    if (Try(layoutId, w) && w.parts == 0) waiting_.erase(layoutId);
    AfterTries();
}

void OutcomeStore::Retry() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const bool taken = Try(it->first, it->second);
        if (!taken && it->second.inUse) break;  // the others would meet the same hold
        it = it->second.parts == 0 ? waiting_.erase(it) : std::next(it);
    }
    AfterTries();
}

bool OutcomeStore::Try(int32_t layoutId, Waiting& w) {
    const auto l = layouts_.GetLayoutById(layoutId);
    if (!l) {  // deleted meanwhile: nothing of it to store
        w.parts = 0;
        return true;
    }
    bool stored = false;
    // The row holds the output too; a Working row is not written, its output alone is.
    if ((w.parts & kState) && l->State != gState().Working()) {
        stored = layouts_.EditLayout(*l, true);
        if (stored) w.parts = 0;
    } else if (w.parts & kOutput) {
        stored = layouts_.StoreOutput(layoutId);
        if (stored) w.parts &= ~kOutput;
    } else {
        w.inUse = false;  // a state that waits for the job's end, not for the database
        return true;
    }
    w.inUse = !stored && layouts_.DbInUse();
    if (!stored) why_ = layouts_.ErrInfo();
    return stored;
}

bool OutcomeStore::Held() const {
    for (const auto& [id, w] : waiting_)
        if (w.inUse) return true;
    return false;
}

void OutcomeStore::AfterTries() {
    if (!Held()) told_ = false;
}

bool OutcomeStore::TakeNews() {
    if (told_ || !Held()) return false;
    told_ = true;
    return true;
}
