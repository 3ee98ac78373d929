#include "workbench/clsPbedPicRecords.h"

#include <algorithm>
#include <limits>

#include "core/mdlMain.h"
#include "workbench/clsPrivateCfg.h"

namespace {

int16_t ToInt16(int value) {
    return static_cast<int16_t>(
        std::clamp(value, int{std::numeric_limits<int16_t>::min()}, int{std::numeric_limits<int16_t>::max()}));
}

int16_t StoredCount(const clsPbedPicRecord& record, int16_t counted) {
    return static_cast<int16_t>(std::clamp(record.OldNum() + counted, 0, int{std::numeric_limits<int16_t>::max()}));
}

}  // namespace

int16_t clsPbedPicRecords::CountedNum(const clsPbedPicRecord& Record) const {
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

void clsPbedPicRecords::Save() {
    // Folders in the order first touched, so that each folder's file is read and written once.
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < m_PicRecords.Count(); ++i) {
        const clsPbedPicRecord& record = m_PicRecords.At(i);
        if (CountedNum(record) == 0) continue;
        const std::string folder = mdlMain::GetFolderPart(record.PathFileName());
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    if (gPrivateCfg) {
        for (const std::string& folder : folders) {
            gPrivateCfg->Config(folder + "PicInfo.ini");
            for (std::size_t i = 0; i < m_PicRecords.Count(); ++i) {
                const clsPbedPicRecord& record = m_PicRecords.At(i);
                const int16_t counted = CountedNum(record);
                if (counted == 0 || mdlMain::GetFolderPart(record.PathFileName()) != folder) continue;
                // A picture without a record in the file keeps its count; that is not reported.
                gPrivateCfg->WritePicsInfo(mdlMain::GetPicNameOfPc1(record.PathFileName()), "CopyNum",
                                           std::to_string(StoredCount(record, counted)));
            }
            gPrivateCfg->Flush();
        }
    }
    for (std::size_t i = 0; i < m_PicRecords.Count(); ++i) {
        clsPbedPicRecord& record = m_PicRecords.At(i);
        if (record.NewNum() == 0) continue;
        record.setOldNum(StoredCount(record, CountedNum(record)));
        record.setNewNum(0);
    }
}
