#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class clsLayouts;

// Stores what jobs report of their layouts, the state (the layout's row) or what a worker told of
// its output, without keeping the window waiting on the database: a store waits no longer than the
// shared connection's short busy timeout, and a report the database does not take waits here and
// is tried again on every Retry until it is stored. A try writes the layout's record as it is at
// that moment, so a later report of the same layout takes the place of an earlier one: none is
// lost and none is stored twice. A program ended while reports wait leaves the rows as last
// stored; a job's Wait then loads as Stoped whose output may exist (clsLayouts::Config).
class OutcomeStore {
public:
    enum class Part { State = 1, Output = 2 };

    explicit OutcomeStore(clsLayouts& layouts) : layouts_(layouts) {}
    OutcomeStore(const OutcomeStore&) = delete;
    OutcomeStore& operator=(const OutcomeStore&) = delete;

    // Stores that part of the layout's record now; it waits when the database does not take it,
    // and without a try while other reports wait on a held database. A state of Working is never
    // stored (it lives in memory only): the job's end brings one that is.
    void Store(int32_t layoutId, Part part);
    // Tries the waiting reports again, by LayoutId; stops at the first that meets a database another
    // program holds, so a hold costs one short wait a round.
    void Retry();
    // Layouts with a report that waits.
    std::size_t Count() const { return waiting_.size(); }
    // A report of the layout waits: the database does not hold its record as it is.
    bool Waits(int32_t layoutId) const { return waiting_.contains(layoutId); }
    // Why the database refused the last try that failed (the collection's ErrInfo).
    const std::string& Why() const { return why_; }
    // Some report waits because another program holds the database.
    bool Held() const;
    // True once when reports have begun to wait on a database another program holds; true again
    // only after none waited on it any more.
    bool TakeNews();

private:
    struct Waiting {
        int parts = 0;       // Part bits not stored
        bool inUse = false;  // the last try met a database another program holds
    };
    // One try of the layout's waiting parts; false when the database refused it.
    bool Try(int32_t layoutId, Waiting& w);
    void AfterTries();

    clsLayouts& layouts_;
    std::map<int32_t, Waiting> waiting_;
    bool told_ = false;
    std::string why_;
};
