/*
 * Keeps a record for each placed picture of the copies placed and removed since the last save.
 * Changes turns the records into the count changes recorded with the layout. Save applies the
 * recorded changes through gPrivateCfg, then folds each record's counted number into its stored
 * count, so the next Changes counts from there. CountedNum, steered by KeepRestoredCopies, decides
 * whether a negative net count is dropped.
 */
#include "workbench/clsPbedPicRecords.h"

#include <algorithm>
#include <limits>

#include "core/mdlMainDb.h"
#include "workbench/CopyCountApplying.h"
#include "workbench/FolderCopyCounts.h"
#include "workbench/clsPrivateCfg.h"

namespace {

int16_t ToInt16(int value) {
    // Adds and removes saturate at the int16 limits rather than wrap: 32000 + 1000 stays 32767.
    return static_cast<int16_t>(
        std::clamp(value, int{std::numeric_limits<int16_t>::min()}, int{std::numeric_limits<int16_t>::max()}));
}

int16_t StoredCount(const clsPbedPicRecord& record, int16_t counted) {
    // The sum is taken in int, so it cannot overflow before Held bounds it.
    return static_cast<int16_t>(FolderCopyCounts::Held(record.OldNum() + counted));
}

}  // namespace

int16_t clsPbedPicRecords::CountedNum(const clsPbedPicRecord& Record) const {
    // Example: NewNum -2 counts as 0 while restored copies are kept, and as -2 otherwise.
    return m_KeepRestored ? std::max<int16_t>(Record.NewNum(), 0) : Record.NewNum();
}

std::vector<std::string> clsPbedPicRecords::KeptKeys() const {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < m_PicRecords.Count(); ++i) {
        const clsPbedPicRecord& record = m_PicRecords.At(i);
        if (CountedNum(record) != record.NewNum()) keys.push_back(record.PathFileName());
    }
    return keys;
}

const clsPbedPicRecord* clsPbedPicRecords::GetPbedPicRecordByIdx(int Idx) const {
    if (Idx < 0 || Idx >= RecordNum()) return nullptr;
    return &m_PicRecords.At(static_cast<std::size_t>(Idx));
}

void clsPbedPicRecords::AddPdedPic(const std::string& Key, int16_t Num, int16_t OldNum) {
    // For a key already recorded, OldNum is ignored and Num is added to NewNum.
    if (clsPbedPicRecord* record = m_PicRecords.Find(Key)) {
        record->setNewNum(ToInt16(record->NewNum() + Num));
        return;
    }
    clsPbedPicRecord record;
    record.setPathFileName(Key);
    record.setOldNum(OldNum);
    record.setNewNum(Num);
    m_PicRecords.Add(Key, std::move(record));
}

void clsPbedPicRecords::DelPdedPic(const std::string& Key, int16_t Num) {
    if (clsPbedPicRecord* record = m_PicRecords.Find(Key)) record->setNewNum(ToInt16(record->NewNum() - Num));
}

int16_t clsPbedPicRecords::GetPbedPicOldCopyNum(const std::string& Key) const {
    const clsPbedPicRecord* record = m_PicRecords.Find(Key);
    return record ? record->OldNum() : 0;
}

int16_t clsPbedPicRecords::GetPbedPicNewCopyNum(const std::string& Key) const {
    const clsPbedPicRecord* record = m_PicRecords.Find(Key);
    return record ? record->NewNum() : 0;
}

std::vector<CopyCountChange> clsPbedPicRecords::Changes() const {
    std::vector<CopyCountChange> changes;
    for (std::size_t i = 0; i < m_PicRecords.Count(); ++i) {
        const clsPbedPicRecord& record = m_PicRecords.At(i);
        const int16_t counted = CountedNum(record);
        if (counted == 0) continue;
        CopyCountChange c;
        c.PicKey = record.PathFileName();
        c.Delta = counted;
        c.Before = record.OldNum();
        // Example: stored 3 and counted 2 give Before 3 and After 5.
        c.After = StoredCount(record, counted);
        changes.push_back(std::move(c));
    }
    return changes;
}

CopyCountApplying::Outcome clsPbedPicRecords::Save(const std::vector<CopyCountChange>& Recorded) {
    CopyCountApplying::Outcome outcome;
    // Without gPrivateCfg or recorded changes nothing is applied, but the records are still
    // rebased below; a missing or closed connection goes in as nullptr.
    if (gPrivateCfg && !Recorded.empty()) {
        const auto connection = mdlMain::SharedConnection();
        outcome = CopyCountApplying::Apply(*gPrivateCfg, connection && connection->IsOpen() ? connection.get() : nullptr,
                                           Recorded, CopyCountApplying::Clearing::Later);
    }
    for (std::size_t i = 0; i < m_PicRecords.Count(); ++i) {
        clsPbedPicRecord& record = m_PicRecords.At(i);
        if (record.NewNum() == 0) continue;
        // Rebased whatever Apply reported: stored 3 with NewNum 2 becomes OldNum 5 and NewNum 0; a
        // kept negative NewNum adds nothing to the stored count.
        record.setOldNum(StoredCount(record, CountedNum(record)));
        record.setNewNum(0);
    }
    return outcome;
}
