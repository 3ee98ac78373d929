#pragma once
#include <sys/stat.h>

#include <string>
#include <unordered_map>

// What decoding a picture file told, kept for the program's run while the file stays as it was
// (the same file, size, modification and change times), so that searching a folder again
// decodes only the files that are new or changed since.
class CheckedPictures {
public:
    // The file's state; false when it cannot be read.
    static bool StateOf(const std::string& path, struct stat& st);
    // The result kept for a file in that state: 1 it decodes, 0 it does not, -1 not known.
    int Known(const std::string& path, const struct stat& st) const;
    void Remember(const std::string& path, const struct stat& st, bool decodes);
    void Forget() { files_.clear(); }

private:
    struct Entry {
        dev_t dev;
        ino_t ino;
        off_t size;
        timespec mtime, ctime;
        bool decodes;
    };
    std::unordered_map<std::string, Entry> files_;
};
