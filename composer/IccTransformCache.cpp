/*
 * Builds ICC row transforms between two RGB profiles and keeps up to 16 in one mutex-guarded list,
 * most recently used first. A hit moves its entry to the front, and a miss builds a transform and
 * adds it at the front.
 */
#include "composer/IccTransformCache.h"

#include <list>
#include <mutex>

namespace composer {
namespace {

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
                // splice moves the node itself without copying, so the iterator stays valid and
                // its op can be returned.
                entries_.splice(entries_.begin(), entries_, it);
                return it->op;
            }
        }
        auto op = Make(in, out, intent, flags);
        // A failed build is not stored, so the same profiles are tried again on every call.
        if (!op) return nullptr;
        entries_.push_front({in, out, intent, flags, op});
        // Adding a 17th entry drops the least recently used one, at the back.
        if (entries_.size() > kMaxEntries) entries_.pop_back();
        return op;
    }

private:
    static constexpr size_t kMaxEntries = 16;

    static std::shared_ptr<const kit::RowOperation> Make(const IccBytes& in, const IccBytes& out, int32_t intent,
                                                         uint32_t flags) {
        // A profile can open and still give no transform (one without the tags it needs).
        icc::Transform transform = icc::MakeTransform(icc::OpenRgbProfile(in), icc::OpenRgbProfile(out), intent, flags);
        if (!transform) return nullptr;
        return std::make_shared<const kit::RowOperation>(
            [transform](uint8_t* row, int width) { icc::ConvertRow(transform, row, width); });
    }

    std::mutex mutex_;
    std::list<Entry> entries_;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

bool IsUsableRgbProfile(const IccBytes& profile) { return icc::OpenRgbProfile(profile) != nullptr; }

std::shared_ptr<const kit::RowOperation> IccTransform(const IccBytes& input, const IccBytes& output, int32_t intent,
                                                      uint32_t flags) {
    return TheCache().Get(input, output, intent, flags);
}

}  // namespace composer
