#include "composer/IccTransformCache.h"

#include <lcms2.h>

#include <list>
#include <mutex>

namespace composer {
namespace {

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* t) const {
        if (t) cmsDeleteTransform(t);  // a shared_ptr calls its deleter for null too
    }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

Profile OpenRgb(const IccBytes& bytes) {
    if (bytes.empty()) return nullptr;
    Profile p(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    if (p && cmsGetColorSpace(p.get()) != cmsSigRgbData) p.reset();
    return p;
}

struct Entry {
    IccBytes input, output;
    int32_t intent;
    uint32_t flags;
    std::shared_ptr<const kit::RowOperation> op;
};

class Cache {
public:
    std::shared_ptr<const kit::RowOperation> Get(const IccBytes& in, const IccBytes& out, int32_t intent, uint32_t flags) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->intent == intent && it->flags == flags && it->input == in && it->output == out) {
                entries_.splice(entries_.begin(), entries_, it);
                return it->op;
            }
        }
        auto op = Make(in, out, intent, flags);
        if (!op) return nullptr;
        entries_.push_front({in, out, intent, flags, op});
        if (entries_.size() > kMaxEntries) entries_.pop_back();
        return op;
    }

private:
    static constexpr size_t kMaxEntries = 16;

    static std::shared_ptr<const kit::RowOperation> Make(const IccBytes& in, const IccBytes& out, int32_t intent,
                                                         uint32_t flags) {
        Profile pin = OpenRgb(in), pout = OpenRgb(out);
        if (!pin || !pout) return nullptr;
        // No one-pixel cache, so that rows can be converted on several threads at once.
        // A profile can open and still give no transform (one without the tags it needs).
        void* made = cmsCreateTransform(pin.get(), TYPE_BGR_8, pout.get(), TYPE_BGR_8, cmsUInt32Number(intent),
                                        flags | cmsFLAGS_NOCACHE);
        if (!made) return nullptr;
        auto transform = std::shared_ptr<void>(made, TransformDeleter{});
        return std::make_shared<const kit::RowOperation>([transform](uint8_t* row, int width) {
            cmsDoTransform(transform.get(), row, row, cmsUInt32Number(width));
        });
    }

    std::mutex mutex_;
    std::list<Entry> entries_;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

uint32_t IccFlags(bool blackPointCompensation, bool nullTransform, int32_t precalculation) {
    uint32_t flags = 0;
    if (blackPointCompensation) flags |= kIccBlackPointCompensation;
    if (nullTransform) flags |= kIccNullTransform;
    switch (precalculation) {
    case 0: flags |= kIccNoPrecalculation; break;
    case 2: flags |= kIccHighResPrecalculation; break;
    case 3: flags |= kIccLowResPrecalculation; break;
    default: break;
    }
    return flags;
}

bool IsUsableRgbProfile(const IccBytes& profile) {
    return OpenRgb(profile) != nullptr;
}

std::shared_ptr<const kit::RowOperation> IccTransform(const IccBytes& input, const IccBytes& output, int32_t intent,
                                                      uint32_t flags) {
    if (intent < 0 || intent > 3) return nullptr;
    return TheCache().Get(input, output, intent, flags);
}

}  // namespace composer
