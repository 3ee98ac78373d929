#pragma once
// A digest of a file's content (SHA-256, by OpenSSL), taken on the bytes as they are written or
// read, so that a file is known by what it holds.
#include <cstddef>
#include <memory>
#include <string>

namespace files {

class ContentDigest {
public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;

    void Add(const void* data, std::size_t size);
    // The digest of everything added, as lower-case hex; the digest starts again afterwards.
    std::string Hex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The digest of the whole regular file open at fd (read from its start, through pread); "" when it
// cannot be read.
std::string DigestOfFile(int fd);
// The same through any descriptor of the file: one open for reading is read itself; an O_PATH or
// write-only one is opened again for reading, without blocking on what is no regular file.
std::string DigestThrough(int fd);

}  // namespace files
