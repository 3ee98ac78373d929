#include "workbench/PlacedInSession.h"

#include "core/mdlMain.h"
#include "workbench/clsPbedPicRecords.h"

void PlacedInSession::Saved(const clsPbedPicRecords& Records) {
    for (int i = 0; i < Records.RecordNum(); ++i) {
        const clsPbedPicRecord* record = Records.GetPbedPicRecordByIdx(i);
        if (record->NewNum() != 0) m_Copies[mdlMain::GetPicPathOfPc1(record->PathFileName())] += record->NewNum();
    }
}

bool PlacedInSession::Placed(const std::string& PathFileName) const {
    const auto found = m_Copies.find(PathFileName);
    return found != m_Copies.end() && found->second > 0;
}
