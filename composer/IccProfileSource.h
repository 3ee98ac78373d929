#pragma once
// A profile the library converts with or embeds, named by its file. The file is read once, when
// the profile is first needed, unless the caller handed over the bytes it read (and checked)
// itself; either stands until the profile is set again, so that one job converts and embeds the
// same profile whatever happens to the file meanwhile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/icc/IccTransform.h"

namespace composer {

class IccProfileSource {
public:
    // The profile's file, "" for none; the bytes of the one before are forgotten.
    void Set(std::string path);
    // The bytes of the profile set, as the caller read them; its file is not read.
    void Give(const uint8_t* bytes, size_t size);

    bool None() const { return path_.empty(); }
    // The profile's bytes, read now when not known yet; the kit's result of reading them
    // (KIT_ERR_FILE_NOT_FOUND when there is no profile).
    int Bytes(const icc::IccBytes*& bytes);

private:
    std::string path_;
    bool known_ = false;
    int read_ = 0;
    icc::IccBytes bytes_;
};

}  // namespace composer
