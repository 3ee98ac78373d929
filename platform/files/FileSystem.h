#pragma once
// What the files layer asks of the file system: names given only while free, synchronisation, and
// the answers that say a file system does not offer a call at all.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace files {

enum class Published {
    Done,   // the file has the target's name
    Taken,  // something the caller may not replace stands at the name: it is kept
    Failed, // the file system refused; errno tells why
    // The file system can neither rename to a name only while it is free nor link: the file cannot
    // take the name without risking what may come to stand there meanwhile.
    Unsupported,
};

// The file system as the files layer sees it: all false and 0 for the file system itself. A caller
// (a test) hands other limits to the calls that take them, to act as a file system that offers less
// or fails where it is told to.
struct FileSystemLimits {
    bool NoExchange = false;   // names are not exchanged (NFS, SMB): the replaced file is moved aside
    bool NoHardLinks = false;  // no hard links and no unnamed files (FAT, exFAT)
    int PlaceError = 0;        // placing the new file at a free name fails with this errno
    bool NoRenameNoReplace = false;  // no rename that refuses a taken name (some shares)
    int ModeError = 0;         // setting a new file's permissions fails with this errno
    int FileSyncError = 0;     // synchronising a file fails with this errno
    int FolderSyncError = 0;   // synchronising a folder fails with this errno
    int RemoveError = 0;       // removing the file a new one replaced fails with this errno
    int RenameReplacedError = 0;  // renaming that file to a name of its own digest fails with this errno
};

// Whether errno from a rename with flags, a link, an unnamed file or setting permissions says that
// the file system does not offer that call (FAT, shares, FUSE views), rather than that it failed.
bool NotOffered(int error);

// Whether a and b (as lstat describes them) are the same file with the content it had: the same
// inode, size and modification time. Moving or exchanging names changes only its change time.
bool SameFile(const struct stat& a, const struct stat& b);

// Gives the file named `from` the name `to` only while `to` is free; `from` is gone on Done. Where
// the file system cannot refuse a taken name, a link is made and `from` removed.
Published RenameToFree(const std::string& from, const std::string& to, const FileSystemLimits& limits = {});
// The same, and where the file system can neither refuse a taken name nor link, the name is looked
// at first and then renamed to: a file that comes to it in that instant would be replaced. For
// hidden names and the names beside a target only, never for a target itself.
Published PlaceIfFree(const std::string& from, const std::string& to, const FileSystemLimits& limits = {});

// The content of the file open at fd on the disk. Where the file system has nothing to synchronise
// for it, that is no failure. False with errno.
bool SyncFile(int fd, const FileSystemLimits& limits = {});
// The names in folder ("folder/" or "") on the disk. A folder that can be written but not read
// cannot be opened to be synchronised: there the whole file system of fileInIt (a file open in the
// folder) is synchronised instead. False with errno.
bool SyncFolder(const std::string& folder, int fileInIt = -1, const FileSystemLimits& limits = {});

// Whether the names in folder ("folder/" or "") can be read: one that can be written but not read (a
// drop folder), or is not there, cannot be listed, and nothing in it is found by its name's form.
bool CanList(const std::string& folder);

// A path that reaches the file open at fd, whether or not a name shows it.
std::string DescriptorPath(int fd);

// The folder part of a path with its separator ("folder/"), or "" for a bare name.
std::string FolderOf(const std::string& path);

// Permissions of a newly created file under the process's umask.
mode_t DefaultFileMode();

// Writes all bytes to fd, across short writes and interruptions.
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace files
