#pragma once
#include <map>
#include <set>
#include <string>

#include "workbench/PicListLinks.h"

// A sheet as far as the browser sees it: which pictures stand on it and how many unsaved
// copies each has (keyed by .PC1 path).
class TestSheet : public PicListSheet {
public:
    bool ThePicIsIn(const std::string& PathFileName) const override { return On.count(PathFileName) != 0; }
    int32_t GetPbedPicNewCopyNum(const std::string& Pc1Path) const override {
        const auto it = NewCopies.find(Pc1Path);
        return it == NewCopies.end() ? 0 : it->second;
    }
    std::set<std::string> On;
    std::map<std::string, int32_t> NewCopies;
};

// Input folders: a folder strictly below one of them is searched to the configured depth.
class TestInPaths : public PicListInPaths {
public:
    std::string ThePathIsInMainInPath(const std::string& Path) const override {
        for (const auto& in : Folders)
            if (Path.size() > in.size() && Path.compare(0, in.size(), in) == 0) return in;
        return {};
    }
    std::set<std::string> Folders;
};
