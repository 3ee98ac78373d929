/*
 * Set names a file and forgets old bytes, Give hands over bytes directly, and Bytes reads the
 * named file at most once, keeping bytes and result.
 */
#include "composer/IccProfileSource.h"

#include <utility>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace composer {

void IccProfileSource::Set(std::string path) {
    path_ = std::move(path);
    known_ = false;
    read_ = 0;
    bytes_.clear();
}

void IccProfileSource::Give(const uint8_t* bytes, size_t size) {
    bytes_.assign(bytes, bytes + (bytes ? size : 0));
    read_ = kit::KIT_SUCCESS;
    known_ = true;
}

int IccProfileSource::Bytes(const icc::IccBytes*& bytes) {
    bytes = &bytes_;
    if (None()) return kit::KIT_ERR_FILE_NOT_FOUND;
    if (!known_) {
        read_ = kit::ReadWholeFile(path_, bytes_);
        // A failed read keeps no partial bytes; its code is returned again later without retrying.
        if (read_ != kit::KIT_SUCCESS) bytes_.clear();
        known_ = true;
    }
    return read_;
}

}  // namespace composer
