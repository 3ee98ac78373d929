#pragma once
#include <sys/stat.h>

#include <string>
#include <unordered_map>

// What decoding a picture file told of its content, kept for the program's run while the file
// stays as it was (the same file, size, modification and change times), so that searching a
// folder again decodes only the files that are new or changed since.
class CheckedPictures {
public:
    // The file's state; false when it cannot be read.
    static bool StateOf(const std::string& path, struct stat& st);
    // The kit result kept for a file in that state (KIT_SUCCESS: it decodes), 0 when none is.
    int Known(const std::string& path, const struct stat& st) const;
    // Keeps a decode's kit result when it tells the file's content: it decodes, or it fails for
    // what the file holds (no picture, cut off, damaged, too large). A failure of the machine
    // (memory, a read error, a file that could not be opened or has gone) is not kept, so the
    // file is decoded again next time.
    void Remember(const std::string& path, const struct stat& st, int result);
    static bool TellsContent(int result);
    void Forget() { files_.clear(); }

private:
    struct Entry {
        dev_t dev;
        ino_t ino;
        off_t size;
        timespec mtime, ctime;
        int result;
    };
    std::unordered_map<std::string, Entry> files_;
};
