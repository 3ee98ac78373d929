#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/KeyedCollection.h"
#include "model/CopyCountChanges.h"
#include "workbench/CopyCountApplying.h"
#include "workbench/clsPbedPicRecord.h"

// The copy counts of the pictures placed since the sheet was last emptied, keyed by the
// picture's ".PC1" thumbnail path (exact, case-sensitive) in the order first touched.
// Save adds the net counts to the "CopyNum" values of the folders' picture information files.
class clsPbedPicRecords {
public:
    int RecordNum() const { return static_cast<int>(m_PicRecords.Count()); }
    // nullptr when Idx is not a position (0 .. RecordNum - 1).
    const clsPbedPicRecord* GetPbedPicRecordByIdx(int Idx) const;
    // Num copies placed. OldNum is the stored count and only used by the key's first record.
    void AddPdedPic(const std::string& Key, int16_t Num, int16_t OldNum);
    // Num copies removed; nothing for a key without a record.
    void DelPdedPic(const std::string& Key, int16_t Num);
    // 0 for a key without a record.
    int16_t GetPbedPicOldCopyNum(const std::string& Key) const;
    int16_t GetPbedPicNewCopyNum(const std::string& Key) const;
    // Whether the copies restored from the stored layout stay counted when they are removed:
    // the layout's output may exist (DeletedLayoutCopies::GivesBack is false), so its pictures
    // keep what it held, as they do when it is deleted. Off for new records.
    void KeepRestoredCopies(bool Keep) { m_KeepRestored = Keep; }
    // What Save adds to a record's stored count: its NewNum, or none of a negative one while the
    // restored copies are kept (only a picture the stored layout held can be placed fewer times
    // than recorded; copies placed since count in full).
    int16_t CountedNum(const clsPbedPicRecord& Record) const;
    // The keys whose count Save keeps above stored + NewNum, in order.
    std::vector<std::string> KeptKeys() const;
    // The count changes Save makes, one per changed picture in order: the counted number as
    // Delta, the stored count as Before and stored + counted number as After, held between 0 and
    // 32767 (a stored count below 0 would hide the picture from the search for unplaced
    // pictures, and the file's readers take 16 bits). Recorded with the layout (clsLayouts).
    std::vector<CopyCountChange> Changes() const;
    // Applies the changes (Changes, as the store recorded them) to the folders' files through
    // gPrivateCfg and the shared connection, each folder's file once (CopyCountApplying), then
    // counts from the stored values. Its Taken are the ChangeIds of the changes the folders took,
    // whose rows go with the next store (clsLayouts::ClearCountsLater). A folder that cannot
    // take its changes is not named in it for the caller: a folder not there keeps them recorded
    // for the next start, one that cannot be written was named when it was opened; a database
    // failure is (DbFailed, DbError).
    CopyCountApplying::Outcome Save(const std::vector<CopyCountChange>& Recorded);

private:
    KeyedCollection<std::string, clsPbedPicRecord> m_PicRecords;
    bool m_KeepRestored = false;
};
