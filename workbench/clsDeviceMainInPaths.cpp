/*
 * Keeps the distinct input folders of the devices for a walk with a cursor: BiuldInPaths fills the
 * list, InitIdx starts a pass, and each GetNextMainInPath call moves one step until it answers "".
 * The two path tests compare a folder against the same list.
 */
#include "workbench/clsDeviceMainInPaths.h"

#include <algorithm>
#include <limits>

#include "model/clsDevices.h"

std::string clsDeviceMainInPaths::GetNextMainInPath() {
    if (m_PathNum == 0) return {};
    // The cursor stops one past the end, so every later call keeps answering "".
    if (m_NextIdx < m_PathNum) ++m_NextIdx;
    return m_NextIdx < m_PathNum ? m_Paths[static_cast<std::size_t>(m_NextIdx)] : std::string();
}

void clsDeviceMainInPaths::BiuldInPaths(const clsDevices& devices) {
    m_Paths.clear();
    const auto& all = devices.AllDevices();
    for (std::size_t i = 0; i < all.Count(); ++i) {
        const std::string& path = all.At(i)->InPath;
        // An empty entry would end every pass early, since "" marks the end.
        if (path.empty()) continue;
        // The first occurrence keeps its place, so device order decides the list order.
        if (std::find(m_Paths.begin(), m_Paths.end(), path) == m_Paths.end()) m_Paths.push_back(path);
    }
    // The count is capped at the int16 maximum so it and the cursor fit; resize drops any folders
    // past it.
    m_PathNum = static_cast<int16_t>(std::min<std::size_t>(m_Paths.size(), std::numeric_limits<int16_t>::max()));
    m_Paths.resize(static_cast<std::size_t>(m_PathNum));
}

std::string clsDeviceMainInPaths::ThePathIsInMainInPath(const std::string& path) const {
    if (ThePathIsMainInPath(path)) return {};
    for (const std::string& folder : m_Paths)
        if (folder.size() < path.size() && path.compare(0, folder.size(), folder) == 0) return folder;
    return {};
}

bool clsDeviceMainInPaths::ThePathIsMainInPath(const std::string& path) const {
    return std::find(m_Paths.begin(), m_Paths.end(), path) != m_Paths.end();
}
