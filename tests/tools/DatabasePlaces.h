#pragma once
// What can stand at the database's path, made by a test, with what the program says about each
// (after its line "Cannot connect to the database."), and a picture of the path to show that
// nobody changed what stood there.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/TestDatabase.h"

namespace testdb {

struct DatabasePlaceCase {
    const char* what;
    // Makes it at File, whose folder exists; returns where a link at File points (absolute), or "".
    std::string (*make)(const std::string& file);
    // The program's words, $F standing for the path, $T for a link's target and $H for the
    // installation helper's command; "" for a database the program opens.
    const char* says;
    // Only a user bound by permission bits is kept out (root reads it): the case runs as nobody.
    bool barred = false;
};

namespace placecases {

namespace fs = std::filesystem;

// A folder beside the data folder's "data", for what links point to.
inline std::string Aside(const std::string& file) {
    const std::string aside = fs::path(file).parent_path().parent_path().string() + "/aside";
    fs::create_directories(aside);
    return aside;
}

inline std::string Link(const std::string& target, const std::string& file) {
    fs::create_symlink(target, file);
    return (fs::path(file).parent_path() / target).lexically_normal().string();
}

// A database made by the installation helper at File (its data folder two levels up).
inline void MakeDatabase(const std::string& file, const std::string& programFolder = ProgramFolder()) {
    RunInitDb(fs::path(file).parent_path().parent_path().string(), programFolder);
}

}  // namespace placecases

#define QUORVEL_NOT_A_DATABASE                                                                                 \
    "The file is not a database, it is damaged, or it was made with another key: $F\nIf it holds this station's " \
    "data, restore it from a copy, or give Database.ini beside the program the key it was made with. To begin "  \
    "with a new, empty database instead:\nMove it away, then start the program again from its desktop entry (or " \
    "with quorvel-start), which makes a new, empty database where nothing stands at that path."
#define QUORVEL_NO_ACCESS                                                                                  \
    "No permission to read and write the database file or its folder: $F\nGive this user the right to read " \
    "and write the file and its folder, then start the program again."
#define QUORVEL_MOVE_AWAY                                                                                          \
    "\nMove it away, then start the program again from its desktop entry (or with quorvel-start), which makes a " \
    "new, empty database where nothing stands at that path."
#define QUORVEL_MEND_LINK "\nMove the link away, or restore the file it points to, then start the program again."

inline const std::vector<DatabasePlaceCase>& DatabasePlaceCases() {
    using namespace placecases;
    static const std::vector<DatabasePlaceCase> cases = {
        {"nothing", [](const std::string&) { return std::string(); },
         "The database file does not exist: $F\nThe installation helper quorvel-initdb makes the database and its data "
         "folder. The command: $H"},
        {"a link to a file that is not there",
         [](const std::string& f) { return Link(Aside(f) + "/gone/Quorvel.mdb", f); },
         "A symbolic link stands at the database's path and leads to no file: $F points to $T" QUORVEL_MEND_LINK},
        {"a relative link to a file that is not there", [](const std::string& f) { return Link("old/Quorvel.mdb", f); },
         "A symbolic link stands at the database's path and leads to no file: $F points to $T" QUORVEL_MEND_LINK},
        {"a link to itself", [](const std::string& f) { return Link("Quorvel.mdb", f); },
         "A symbolic link stands at the database's path and leads to no file: $F points to $T" QUORVEL_MEND_LINK},
        {"an empty file", [](const std::string& f) { return std::string(testsupport::WriteFile(f, "") ? "" : "?"); },
         "The database file is empty and holds no database: $F" QUORVEL_MOVE_AWAY},
        {"a link to an empty file",
         [](const std::string& f) {
             testsupport::WriteFile(Aside(f) + "/empty.mdb", "");
             return Link(Aside(f) + "/empty.mdb", f);
         },
         "The database file is empty and holds no database: $F (a symbolic link to $T)" QUORVEL_MOVE_AWAY},
        {"a folder", [](const std::string& f) { return std::string(fs::create_directory(f) ? "" : "?"); },
         "A folder stands where the database file should be: $F" QUORVEL_MOVE_AWAY},
        {"a link to a folder",
         [](const std::string& f) {
             Aside(f);
             return Link("../aside", f);
         },
         "A folder stands where the database file should be: $F (a symbolic link to $T)" QUORVEL_MOVE_AWAY},
        {"a pipe", [](const std::string& f) { return std::string(::mkfifo(f.c_str(), 0600) == 0 ? "" : "?"); },
         "Something other than a file (a pipe, a socket or a device) stands where the database file should be: "
         "$F" QUORVEL_MOVE_AWAY},
        {"a file that is no database",
         [](const std::string& f) { return std::string(testsupport::WriteFile(f, std::string(4096, 'Q')) ? "" : "?"); },
         QUORVEL_NOT_A_DATABASE},
        {"a database made with another key",
         [](const std::string& f) {
             testsupport::TempDir program;
             fs::copy_file(ProgramFolder() + "/quorvel-initdb", program.file("quorvel-initdb"));
             testsupport::WriteFile(program.file("Database.ini"), "[Database]\nPassword=other\n");
             MakeDatabase(f, program.str());
             return std::string();
         },
         QUORVEL_NOT_A_DATABASE},
        // Bytes inside its first page, behind the key's salt, no longer match the page's checksum.
        {"a damaged database",
         [](const std::string& f) {
             MakeDatabase(f);
             std::string bytes = testsupport::ReadFile(f);
             if (bytes.size() > 600) bytes.replace(300, 200, 200, '\x5a');
             testsupport::WriteFile(f, bytes);
             return std::string();
         },
         QUORVEL_NOT_A_DATABASE},
        {"a database it may not read",
         [](const std::string& f) {
             MakeDatabase(f);
             ::chmod(f.c_str(), 0);
             return std::string();
         },
         QUORVEL_NO_ACCESS, true},
        {"a database it may only read",
         [](const std::string& f) {
             MakeDatabase(f);
             ::chmod(f.c_str(), 0400);
             return std::string();
         },
         QUORVEL_NO_ACCESS, true},
        {"a link to a database",
         [](const std::string& f) {
             MakeDatabase(Aside(f) + "/data/Quorvel.mdb");
             return Link("../aside/data/Quorvel.mdb", f);
         },
         ""},
        {"a database", [](const std::string& f) {
             MakeDatabase(f);
             return std::string();
         },
         ""},
    };
    return cases;
}

#undef QUORVEL_NOT_A_DATABASE
#undef QUORVEL_NO_ACCESS
#undef QUORVEL_MOVE_AWAY
#undef QUORVEL_MEND_LINK

// The case's words with the path, the link's target and the helper's command put in.
inline std::string Says(const DatabasePlaceCase& c, const std::string& file, const std::string& target,
                        const std::string& helper) {
    std::string text = c.says;
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"$F", file}, {"$T", target}, {"$H", helper}})
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    return text;
}

// What stands at File and beside it, without following a link at it: its inode, size, times and
// bytes (of what a link leads to as well), a link's target, and the names in its folder and in the
// folder beside it that links point into. The same picture before and after means nothing there
// was made, changed, replaced or removed. Taken as root, which reads every file.
inline std::string PlacePicture(const std::string& file) {
    namespace fs = std::filesystem;
    std::ostringstream out;
    const auto describe = [&](const char* what, const struct stat& st) {
        out << what << " type " << (st.st_mode & S_IFMT) << " inode " << st.st_dev << ":" << st.st_ino << " size "
            << st.st_size << " changed " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec << "\n";
    };
    struct stat own {}, led {};
    if (::lstat(file.c_str(), &own) != 0) return "nothing\n";
    describe("path", own);
    std::error_code ec;
    if (S_ISLNK(own.st_mode)) out << "link to " << fs::read_symlink(file, ec).string() << "\n";
    if (::stat(file.c_str(), &led) == 0) {
        describe("leads to", led);
        if (S_ISREG(led.st_mode)) out << "bytes " << std::hash<std::string>{}(testsupport::ReadFile(file)) << "\n";
    }
    const fs::path data = fs::path(file).parent_path();
    for (const fs::path& folder : {data, data.parent_path() / "aside"}) {
        std::set<std::string> names;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names.insert(it->path().filename().string());
        out << folder.filename().string() << ":";
        for (const std::string& name : names) out << " " << name;
        out << "\n";
    }
    return out.str();
}

}  // namespace testdb
