#pragma once
// Helpers for tests that need real database files: running programs of the program folder
// (the installation helper above all) and a complete language file for the error texts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/clsLanguage.h"
#include "platform/db/Connection.h"
#include "support/TempDir.h"

extern char** environ;

namespace testdb {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program could not be started or did not end normally
    std::string out;
    std::string err;
};

// The folder of the running test executable: the program folder.
inline std::string ProgramFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

// Runs a program without a shell; Input is fed on its standard input (through a 0600 file,
// so that nothing secret appears on a command line).
inline ProcessResult RunProgram(const std::string& exe, const std::vector<std::string>& args,
                                const std::string& input = {}) {
    testsupport::TempDir io;
    const std::string in = io.file("in"), out = io.file("out"), err = io.file("err");
    testsupport::WriteFile(in, input);
    ::chmod(in.c_str(), 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProcessResult result;
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = testsupport::ReadFile(out);
    result.err = testsupport::ReadFile(err);
    return result;
}

// Creates DataDir/data/Quorvel.mdb with the installation helper of the program folder
// (or of another folder holding a copy of it).
inline ProcessResult RunInitDb(const std::string& dataDir, const std::string& programFolder = ProgramFolder()) {
    return RunProgram(programFolder + "/quorvel-initdb", {"--data-dir", dataDir});
}

// Feeds Script to the sqlcipher shell for File.
inline ProcessResult RunSqlcipher(const std::string& file, const std::string& script) {
    return RunProgram("/usr/bin/sqlcipher", {"-batch", file}, script);
}

// Loads a complete catalogue whose every text is "{Key}", so that error texts can be checked
// piece by piece. The file is written into Folder.
inline bool LoadTestLanguage(const std::string& folder) {
    std::string text = "[LanguageID]\nID=2\n[Language]\n";
    for (std::size_t i = 0; i < clsLanguage::kKeyCount; ++i) {
        const std::string key = clsLanguage::KeyName(i);
        text += key + "={" + key + "}\n";
    }
    const std::string file = folder + "/Language.ini";
    return testsupport::WriteFile(file, text) && gLanguage().LoadLanguage(file);
}

// Table Layouts as the first version made it, without OutputMayExist (the column added since),
// holding the rows it held.
inline bool UseFirstVersionLayouts(db::Connection& c) {
    const std::string columns =
        "LayoutId, Name, BuildDateTime, LayoutPixelWidth, LayoutPixelHeight, ZoomRate, DeviceId, DeviceDpi, "
        "DeviceInchWidth, DeviceInchHeight, WidthAutoCut, HeightAutoCut, PicNum, PicInchArea, PicInchAreaN, "
        "LayoutInchArea, InPath, OutPath, FinallyPicPathFileName, State";
    return c.Execute("ALTER TABLE Layouts RENAME TO LayoutsNow") &&
           c.Execute("CREATE TABLE Layouts (\n  LayoutId INTEGER PRIMARY KEY AUTOINCREMENT,\n  Name TEXT DEFAULT '',\n"
                     "  BuildDateTime TEXT DEFAULT '',\n  LayoutPixelWidth INTEGER DEFAULT 0,\n"
                     "  LayoutPixelHeight INTEGER DEFAULT 0,\n  ZoomRate REAL DEFAULT 0,\n  DeviceId INTEGER DEFAULT 0,\n"
                     "  DeviceDpi SMALLINT DEFAULT 0,\n  DeviceInchWidth REAL DEFAULT 0,\n  DeviceInchHeight REAL DEFAULT 0,\n"
                     "  WidthAutoCut SMALLINT DEFAULT 0,\n  HeightAutoCut SMALLINT DEFAULT 0,\n  PicNum SMALLINT DEFAULT 0,\n"
                     "  PicInchArea REAL DEFAULT 0,\n  PicInchAreaN REAL DEFAULT 0,\n  LayoutInchArea REAL DEFAULT 0,\n"
                     "  InPath TEXT DEFAULT '',\n  OutPath TEXT DEFAULT '',\n  FinallyPicPathFileName TEXT DEFAULT '',\n"
                     "  State TEXT DEFAULT '')") &&
           c.Execute("INSERT INTO Layouts (" + columns + ") SELECT " + columns + " FROM LayoutsNow") &&
           c.Execute("DROP TABLE LayoutsNow") && c.Execute("CREATE INDEX LayoutsDeviceId ON Layouts (DeviceId)");
}

// Table Layouts as the version after the first made it: with OutputMayExist, without SheetFileId.
inline bool UseSecondVersionLayouts(db::Connection& c) {
    return UseFirstVersionLayouts(c) && c.Execute("ALTER TABLE Layouts ADD COLUMN OutputMayExist SMALLINT DEFAULT 0");
}

}  // namespace testdb
