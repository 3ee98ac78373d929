#pragma once
#include <string>

// What stands at the database's path, found without opening, creating or following anything into
// being: the program and its installation helper both tell the operator from it what they found
// there and what to do. Only opening a file with content tells whether it is the database.
class DatabasePlace {
public:
    enum class Kind {
        NoPath,        // no path: the data folder is not known
        Nothing,       // nothing stands there (or the folder that would hold it is missing)
        DanglingLink,  // a symbolic link that leads to no file (its target missing, or a loop)
        Folder,        // a folder, or a link to one
        Empty,         // an empty file, or a link to one: it holds no database
        NotAFile,      // a pipe, socket or device, or a link to one
        NoAccess,      // it, or a folder on the way to it, may not be read and written by this user
        File,          // a file with content, or a link to one
    };

    static DatabasePlace Look(const std::string& path);

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    // Where a symbolic link at the path points, made absolute from the link's folder; "" when no
    // link stands there.
    const std::string& linkTarget() const { return linkTarget_; }

private:
    Kind kind_ = Kind::NoPath;
    std::string path_;
    std::string linkTarget_;
};
