#pragma once
#include <cstdint>
#include <string>
#include <vector>

class clsDevices;

// The distinct input folders of all devices, in device order, and the rule that tells how deep
// a picture folder is searched: a folder strictly inside an input folder goes to the configured
// depth, any other folder (an input folder itself included) is searched alone. Folders end in
// "/", so a prefix of a folder is a parent folder ("/in/" is a prefix of "/in/a/" but not of
// "/input/"). Texts are compared exactly, letter case included.
class clsDeviceMainInPaths {
public:
    // Starts a new pass of GetNextMainInPath.
    void InitIdx() { m_NextIdx = -1; }
    // The next folder of the pass; "" after the last one (and at once without folders).
    std::string GetNextMainInPath();
    // Rebuilds the list from the devices' InPath values in collection order, without repeats
    // and without empty ones.
    void BiuldInPaths(const clsDevices& devices);
    // The first input folder that path lies strictly inside; "" for an input folder itself and
    // for a folder outside all of them.
    std::string ThePathIsInMainInPath(const std::string& path) const;
    bool ThePathIsMainInPath(const std::string& path) const;

    int16_t PathNum() const { return m_PathNum; }

private:
    std::vector<std::string> m_Paths;
    int16_t m_PathNum = 0;
    int16_t m_NextIdx = -1;
};
