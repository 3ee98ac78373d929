#pragma once
#include <map>
#include <string>

class clsPbedPicRecords;

// The copies of each picture that the layouts stored in one workbench session hold by this
// session's work. A folder whose picture information file cannot keep the counts (read-only,
// a link) still knows its pictures placed here until the session ends.
class PlacedInSession {
public:
    // Takes the net copies of a save's records: called after the layout was stored, before the
    // records count them into the stored values.
    void Saved(const clsPbedPicRecords& Records);
    // True when the session's stored layouts hold more copies of the picture than they took off.
    bool Placed(const std::string& PathFileName) const;

private:
    std::map<std::string, int> m_Copies;  // by picture path
};
