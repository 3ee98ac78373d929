/*
 * Keeps a sheet's candidate insertion corners in step with its pictures. Each picture in the model
 * yields up to six slots from Derive. keysAt_ lists, per packed point, the keys of all slots
 * there, plus a fixed origin key at (0,0). Corners holds one entry per occupied point, keyed by
 * its smallest key. The incremental path re-derives changed pictures and those whose slides they
 * stop, found through four ordered edge indices, and pushes only net per-point differences into
 * Corners. pass_ numbers act as generation marks in mark_, so marks never need clearing.
 */
#include "core/engine/CornerModel.h"

#include <algorithm>
#include <climits>

namespace {
constexpr std::int64_t kOriginKey = -1;
// Above this many changed corners the sorted set is made again in one go.
constexpr std::size_t kMaxSingleEdits = 64;

// x goes in the high 32 bits and y in the low; passing through uint32 keeps negative values
// reversible by UnpackX and UnpackY. Example: Pack(3, 5) is 3 << 32 | 5.
std::uint64_t Pack(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}
int UnpackX(std::uint64_t pt) { return static_cast<int>(static_cast<std::uint32_t>(pt >> 32)); }
int UnpackY(std::uint64_t pt) { return static_cast<int>(static_cast<std::uint32_t>(pt)); }
// With six slots per picture, id * 6 + corner is unique per slot; picture 2, corner 4 gives key
// 16. kOriginKey -1 lies below every such key, so (0,0) is always keyed by the origin.
std::int64_t KeyOf(int id, std::size_t corner) { return static_cast<std::int64_t>(id) * 6 + static_cast<std::int64_t>(corner); }
}  // namespace

void CornerModel::Build(const clsPaper& Paper, const clsSubPicSet& SubPics, clsInsertPointSet& Corners,
                        const PictureGrid& Grid, int ExcludeID) {
    // Old state is reusable only for the same set and corner objects, a corner revision unchanged
    // since the last build and the same sheet size; the size is stored before building because
    // Derive reads it.
    const bool same = valid_ && set_ == &SubPics && corners_ == &Corners && Corners.Revision() == cornersRevision_ &&
                      Paper.PixelWidth() == sheetWidth_ && Paper.PixelHeight() == sheetHeight_;
    sheetWidth_ = Paper.PixelWidth();
    sheetHeight_ = Paper.PixelHeight();
    // Otherwise only a new picture-set revision or a new excluded ID triggers the incremental
    // path; with neither, Corners is left as it is.
    if (!same)
        FullBuild(SubPics, Corners, Grid, ExcludeID);
    else if (SubPics.Revision() != setRevision_ || ExcludeID != excludeID_)
        IncrementalBuild(SubPics, Corners, Grid, ExcludeID);
    valid_ = true;
    set_ = &SubPics;
    corners_ = &Corners;
    setRevision_ = SubPics.Revision();
    cornersRevision_ = Corners.Revision();
    excludeID_ = ExcludeID;
}

void CornerModel::FullBuild(const clsSubPicSet& SubPics, clsInsertPointSet& Corners, const PictureGrid& Grid,
                            int ExcludeID) {
    pics_.assign(static_cast<std::size_t>(SubPics.NextID()), Pic{});
    inCount_ = 0;
    keysAt_.clear();
    touched_.clear();
    byTop_.clear();
    byBottom_.clear();
    byLeft_.clear();
    byRight_.clear();
    keysAt_[Pack(0, 0)].push_back(kOriginKey);
    for (const auto& [id, sp] : SubPics.SubPics()) {
        if (id == ExcludeID) continue;
        Pic& p = pics_[static_cast<std::size_t>(id)];
        p.In = true;
        p.Rect = sp->Rect();
        p.Corners = Derive(id, p.Rect, ExcludeID, Grid);
        IndexInsert(id, p.Rect);
        ++inCount_;
        for (std::size_t k = 0; k < p.Corners.size(); ++k)
            if (p.Corners[k].Has) keysAt_[Pack(p.Corners[k].X, p.Corners[k].Y)].push_back(KeyOf(id, k));
    }
    Regenerate(Corners);
}

void CornerModel::IncrementalBuild(const clsSubPicSet& SubPics, clsInsertPointSet& Corners, const PictureGrid& Grid,
                                   int ExcludeID) {
    const std::vector<Change> changes = Changes(SubPics, ExcludeID);
    // This number marks changed pictures; CollectAffected relies on it being exactly pass_ - 1
    // after the next increment, so no other ++pass_ may come between.
    const std::uint32_t changed = ++pass_;
    for (const Change& c : changes) {
        mark_[static_cast<std::size_t>(c.ID)] = changed;
        if (c.OldIn) IndexErase(c.ID, c.OldRect);
        if (c.NewIn) IndexInsert(c.ID, c.NewRect);
    }
    // Pictures whose slides one of the old or new rectangles stops, besides the changed ones.
    std::vector<int> affected;
    ++pass_;
    for (const Change& c : changes) {
        if (c.OldIn) CollectAffected(c.OldRect, affected);
        if (c.NewIn) CollectAffected(c.NewRect, affected);
    }
    for (const Change& c : changes) {
        Pic& p = pics_[static_cast<std::size_t>(c.ID)];
        if (c.OldIn)
            for (std::size_t k = 0; k < p.Corners.size(); ++k)
                if (p.Corners[k].Has) RemoveKey(p.Corners[k], KeyOf(c.ID, k));
        // Old keys are removed while the stored slots still exist; a deleted or newly excluded
        // picture then stays an empty Pic.
        p = Pic{};
        // Example: a moved picture has OldIn and NewIn true and leaves inCount_ unchanged; a
        // deleted one lowers it by 1.
        inCount_ += (c.NewIn ? 1 : 0) - (c.OldIn ? 1 : 0);
        if (!c.NewIn) continue;
        p.In = true;
        p.Rect = c.NewRect;
        p.Corners = Derive(c.ID, p.Rect, ExcludeID, Grid);
        for (std::size_t k = 0; k < p.Corners.size(); ++k)
            if (p.Corners[k].Has) AddKey(p.Corners[k], KeyOf(c.ID, k));
    }
    for (int id : affected) {
        Pic& p = pics_[static_cast<std::size_t>(id)];
        const Slots now = Derive(id, p.Rect, ExcludeID, Grid);
        for (std::size_t k = 0; k < now.size(); ++k) {
            if (now[k] == p.Corners[k]) continue;
            if (p.Corners[k].Has) RemoveKey(p.Corners[k], KeyOf(id, k));
            if (now[k].Has) AddKey(now[k], KeyOf(id, k));
        }
        p.Corners = now;
    }
    ApplyTouched(Corners);
}

std::vector<CornerModel::Change> CornerModel::Changes(const clsSubPicSet& SubPics, int ExcludeID) {
    // IDs may have grown since the last build, so both arrays widen; new entries start outside the
    // model with mark 0.
    const auto ids = static_cast<std::size_t>(SubPics.NextID());
    if (pics_.size() < ids) pics_.resize(ids);
    if (mark_.size() < ids) mark_.resize(ids, 0);
    const std::uint32_t seen = ++pass_;
    std::vector<Change> out;
    int seenIn = 0;
    for (const auto& [id, sp] : SubPics.SubPics()) {
        const Pic& p = pics_[static_cast<std::size_t>(id)];
        mark_[static_cast<std::size_t>(id)] = seen;
        if (p.In) ++seenIn;
        const bool want = id != ExcludeID;
        if (want != p.In || (want && !(p.Rect == sp->Rect()))) out.push_back({id, p.In, p.Rect, want, sp->Rect()});
    }
    // Example: inCount_ 5 with only 4 in-model pictures seen in the set means one In entry of
    // pics_ lacks this pass's mark.
    if (seenIn < inCount_) {  // pictures deleted from the set
        for (std::size_t i = 0; i < pics_.size(); ++i)
            if (pics_[i].In && mark_[i] != seen) out.push_back({static_cast<int>(i), true, pics_[i].Rect, false, {}});
    }
    return out;
}

// The pictures P (not changed themselves) whose probe lines o stops: the slides along P's
// top and bottom rows when o's rows strictly hold that row and o's Right lies left of P,
// and the slides up P's left and right columns when o's columns strictly hold that column
// and o's Bottom lies above P.
void CornerModel::CollectAffected(const cRect& o, std::vector<int>& out) {
    // Changed pictures carry pass_ - 1 and are skipped; collected ones get pass_, so each picture
    // is taken at most once across all calls of one update.
    const std::uint32_t changed = pass_ - 1;
    const std::uint32_t taken = pass_;
    auto take = [&](int id) {
        std::uint32_t& m = mark_[static_cast<std::size_t>(id)];
        if (m == changed || m == taken) return;
        m = taken;
        out.push_back(id);
    };
    auto scan = [&](const Index& index, int lo, int hi, auto&& stops) {
        // lo + 1 would overflow at INT_MAX, so that case takes nothing. Otherwise entries with a
        // coordinate strictly between lo and hi are checked; Top 10 and Bottom 20 scan rows 11 to
        // 19.
        if (lo == INT_MAX) return;
        for (auto it = index.lower_bound({lo + 1, INT_MIN}); it != index.end() && it->first < hi; ++it)
            if (stops(pics_[static_cast<std::size_t>(it->second)].Rect)) take(it->second);
    };
    const int right = o.Right();
    const int bottom = o.Bottom();
    if (right > 0) {
        auto rightOfO = [right](const cRect& p) { return p.Left() > right; };
        scan(byTop_, o.Top(), bottom, rightOfO);
        scan(byBottom_, o.Top(), bottom, rightOfO);
    }
    if (bottom > 0) {
        auto belowO = [bottom](const cRect& p) { return p.Top() > bottom; };
        scan(byLeft_, o.Left(), right, belowO);
        scan(byRight_, o.Left(), right, belowO);
    }
}

// The six corners of one picture: a and b slide left along its top row and the row below
// it, c lies below it, d and e slide up its left column and the column right of it, f
// lies right of it. b, c, e and f stay off the sheet's last row and column.
CornerModel::Slots CornerModel::Derive(int ID, const cRect& r, int ExcludeID, const PictureGrid& Grid) const {
    // The limits and the B + 1 and R + 1 tests use long long, so a rectangle at the top of the int
    // range cannot overflow them.
    const long long sr = static_cast<long long>(sheetWidth_) - 1;
    const long long sb = static_cast<long long>(sheetHeight_) - 1;
    const int L = r.Left(), T = r.Top(), R = r.Right(), B = r.Bottom();
    Slots s;
    int best = 0;
    if (L != 0) {
        // When the grid reports a right edge on row T left of L, the slide stops one past it (best
        // + 1); otherwise it reaches 0.
        s[0] = {true, Grid.MaxRightOnRow(T, 0, L, ID, ExcludeID, best) ? best + 1 : 0, T};
        const int x = Grid.MaxRightOnRow(B, 0, L, ID, ExcludeID, best) ? best + 1 : 0;
        // Example: height 100 gives sb 99, so b and c exist only while B + 1 < 99, that is B at
        // most 97.
        if (static_cast<long long>(B) + 1 < sb) s[1] = {true, x, B + 1};
    }
    if (static_cast<long long>(B) + 1 < sb) s[2] = {true, L, B + 1};
    if (T != 0) {
        s[3] = {true, L, Grid.MaxBottomOnColumn(L, 0, T, ID, ExcludeID, best) ? best + 1 : 0};
        const int y = Grid.MaxBottomOnColumn(R, 0, T, ID, ExcludeID, best) ? best + 1 : 0;
        if (static_cast<long long>(R) + 1 < sr) s[4] = {true, R + 1, y};
    }
    if (static_cast<long long>(R) + 1 < sr) s[5] = {true, R + 1, T};
    return s;
}

void CornerModel::AddKey(const Slot& s, std::int64_t key) {
    const std::uint64_t pt = Pack(s.X, s.Y);
    // Touch must run before keysAt_ changes, so the point's state from before this update is what
    // gets recorded.
    Touch(pt);
    keysAt_[pt].push_back(key);
}

void CornerModel::RemoveKey(const Slot& s, std::int64_t key) {
    const std::uint64_t pt = Pack(s.X, s.Y);
    Touch(pt);
    auto it = keysAt_.find(pt);
    if (it == keysAt_.end()) return;
    auto& keys = it->second;
    keys.erase(std::find(keys.begin(), keys.end(), key));
    // A point left with no keys is dropped, so presence in keysAt_ means at least one slot lies
    // there.
    if (keys.empty()) keysAt_.erase(it);
}

void CornerModel::Touch(std::uint64_t pt) {
    if (touched_.count(pt)) return;
    auto it = keysAt_.find(pt);
    if (it == keysAt_.end())
        touched_.emplace(pt, Before{false, 0});
    else
        touched_.emplace(pt, Before{true, *std::min_element(it->second.begin(), it->second.end())});
}

void CornerModel::ApplyTouched(clsInsertPointSet& Corners) {
    struct Edit {
        std::uint64_t Pt;
        bool Was, Now;
        std::int64_t Key;
    };
    std::vector<Edit> edits;
    for (const auto& [pt, before] : touched_) {
        auto it = keysAt_.find(pt);
        const bool now = it != keysAt_.end();
        const std::int64_t key = now ? *std::min_element(it->second.begin(), it->second.end()) : 0;
        // A point whose presence and smallest key end as they began gives no edit, even if keys
        // came and went during the update.
        if (now != before.Present || (now && key != before.MinKey)) edits.push_back({pt, before.Present, now, key});
    }
    touched_.clear();
    // touched_ is already cleared, so both the wholesale rebuild and the single edits leave it
    // empty for the next update.
    if (edits.size() > kMaxSingleEdits) {
        Regenerate(Corners);
        return;
    }
    for (const Edit& e : edits) {
        const int x = UnpackX(e.Pt), y = UnpackY(e.Pt);
        // A point that vanished is erased, a new one is inserted at its sorted position, and a
        // kept point whose smallest key changed is re-keyed.
        const std::size_t pos = Corners.EngineFind(x, y);
        if (!e.Now)
            Corners.EngineErase(pos);
        else if (!e.Was)
            Corners.EngineInsert(pos, {x, y, e.Key});
        else
            Corners.EngineRekey(pos, e.Key);
    }
}

void CornerModel::Regenerate(clsInsertPointSet& Corners) {
    std::vector<clsInsertPointSet::Corner> all;
    all.reserve(keysAt_.size());
    for (const auto& [pt, keys] : keysAt_)
        all.push_back({UnpackX(pt), UnpackY(pt), *std::min_element(keys.begin(), keys.end())});
    // Sorting with the corner set's own Precedes hands EngineAssign a vector already in its order.
    std::sort(all.begin(), all.end(), [&Corners](const auto& a, const auto& b) { return Corners.Precedes(a.X, a.Y, b.X, b.Y); });
    Corners.EngineAssign(std::move(all));
}

void CornerModel::IndexInsert(int ID, const cRect& r) {
    byTop_.insert({r.Top(), ID});
    byBottom_.insert({r.Bottom(), ID});
    byLeft_.insert({r.Left(), ID});
    byRight_.insert({r.Right(), ID});
}

void CornerModel::IndexErase(int ID, const cRect& r) {
    byTop_.erase({r.Top(), ID});
    byBottom_.erase({r.Bottom(), ID});
    byLeft_.erase({r.Left(), ID});
    byRight_.erase({r.Right(), ID});
}
