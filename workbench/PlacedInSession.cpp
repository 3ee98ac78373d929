/*
 * Adds each save's net copy changes to a running total per picture path, and Placed reads that
 * total back.
 */
#include "workbench/PlacedInSession.h"

#include "core/mdlMain.h"
#include "workbench/clsPbedPicRecords.h"

void PlacedInSession::Saved(const clsPbedPicRecords& Records) {
    for (int i = 0; i < Records.RecordNum(); ++i) {
        const clsPbedPicRecord* record = Records.GetPbedPicRecordByIdx(i);
        const int16_t counted = Records.CountedNum(*record);
        // Records name .PC1 files, so the count is keyed by the picture path those map back to,
        // and a zero count adds no entry.
        if (counted != 0) m_Copies[mdlMain::GetPicPathOfPc1(record->PathFileName())] += counted;
    }
}

bool PlacedInSession::Placed(const std::string& PathFileName) const {
    const auto found = m_Copies.find(PathFileName);
    return found != m_Copies.end() && found->second > 0;
}
