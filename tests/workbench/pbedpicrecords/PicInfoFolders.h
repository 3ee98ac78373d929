#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "core/mdlMain.h"
#include "support/TempDir.h"
#include "workbench/clsPrivateCfg.h"

namespace picinfotest {

// Picture folders in a temporary folder, each with a cache and a picture information file.
class PicInfoFolders {
public:
    // A folder whose pictures have these stored copy counts.
    std::string Folder(const std::string& name, const std::map<std::string, std::string>& copies) {
        const std::string folder = dir_.file(name) + "/";
        std::filesystem::create_directories(folder + "@P$%#");
        clsPrivateCfg writer;
        writer.Config(mdlMain::GetPicInfoIniOfFolder(folder));
        for (const auto& [pic, count] : copies) writer.BuildPicsInfo(pic, "1200", "1800", count, "300", "stamp");
        writer.Flush();
        return folder;
    }
    // The CopyNum the file on disk holds now.
    static std::string Stored(const std::string& folder, const std::string& pic) {
        clsPrivateCfg reader;
        reader.Config(mdlMain::GetPicInfoIniOfFolder(folder));
        return reader.ReadPicsInfo(pic, "CopyNum");
    }
    static std::string Key(const std::string& folder, const std::string& pic) {
        return mdlMain::GetPc1FileName(folder + pic);
    }

protected:
    testsupport::TempDir dir_;
};

}  // namespace picinfotest
