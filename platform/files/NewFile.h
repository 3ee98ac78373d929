#pragma once
// A new file in a folder that no name shows yet: unnamed where the file system allows it (it can
// only ever appear under the name PublishFile gives it), else under a hidden name of the writing
// form beside it (HiddenNames), which nothing else ever comes to hold. A process that ends before
// publishing leaves the folder as it was (or, without unnamed files, that hidden file, which its
// owner's next clean-up removes unread). It is locked (FileLock) from its making until it is
// closed, so that another process's clean-up leaves it.
#include <sys/types.h>

#include <string>

#include "platform/files/FileSystem.h"

namespace files {

class NewFile {
public:
    NewFile() = default;
    ~NewFile();  // closes it; a hidden name that still names it is removed
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates it in folder ("folder/", or "" for the working folder) with the permissions of a new
    // file (where the file system keeps none, it keeps its own); false with errno. Every hidden name
    // made for it carries mark (see HiddenNames).
    bool Create(const std::string& folder, const std::string& mark = {}, const FileSystemLimits& limits = {});

    int Fd() const { return fd_; }
    const std::string& Folder() const { return folder_; }
    const std::string& Mark() const { return mark_; }
    // The file system as the file's maker sees it, for every call on the file and its names.
    const FileSystemLimits& Limits() const { return limits_; }
    // The digest of its complete content, once its writer has told it: hidden names given to it
    // from then on carry it, so that what it holds can be told as its own.
    const std::string& Digest() const { return digest_; }
    void SetDigest(const std::string& digest) { digest_ = digest; }
    // Its hidden name, or "" while it has none.
    const std::string& Name() const { return name_; }
    // Whether that is still the writing name it was created under.
    bool NamedForWriting() const { return !name_.empty() && name_ == writingName_; }
    // A path that reaches it: its descriptor's entry in /proc while it is unnamed.
    std::string Path() const;

    // For PublishFile: the hidden name no longer names it (published, or handed over), or now does.
    void ForgetName() { name_.clear(); }
    void SetName(const std::string& name) { name_ = name; }
    // Removes the hidden name where it still names this file.
    void DropName();
    // Whether path (not followed) names this file.
    bool NamedBy(const std::string& path) const;

    // Sets its permissions; a file system that keeps none of its own is no failure. False with errno.
    bool SetMode(mode_t mode);
    // Its content on the disk; a file that cannot be synchronised (no such thing on its file
    // system) is no failure. False with errno.
    bool Sync();

private:
    int fd_ = -1;
    std::string folder_;
    std::string mark_;
    FileSystemLimits limits_;
    std::string digest_;
    std::string name_;
    std::string writingName_;
};

}  // namespace files
