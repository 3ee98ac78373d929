#include "platform/pictureuse/PictureUse.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pictureuse {
namespace {

struct Announced {
    std::mutex mutex;
    std::string file;
    Use use;
    bool present = false;
};

Announced& TheAnnounced() {
    static Announced announced;
    return announced;
}

std::atomic<uint64_t> gDecodes{0};

// With QUORVEL_DECODE_COUNT_FILE set, the process adds a line with its number of decodes to
// that file when it ends (for benchmarks that run a worker as a process of its own).
struct CountAtExit {
    ~CountAtExit() {
        const char* file = std::getenv("QUORVEL_DECODE_COUNT_FILE");
        const uint64_t n = gDecodes.load();
        if (!file || !*file || n == 0) return;
        if (FILE* f = std::fopen(file, "ae")) {
            std::fprintf(f, "%llu\n", static_cast<unsigned long long>(n));
            std::fclose(f);
        }
    }
} gCountAtExit;

}  // namespace

void Announce(const std::string& file, int width, int height, bool across) {
    Announced& a = TheAnnounced();
    std::lock_guard lock(a.mutex);
    a.file = file;
    a.use = across ? Use{height, width} : Use{width, height};
    a.present = true;
}

bool Take(const std::string& file, Use& use) {
    Announced& a = TheAnnounced();
    std::lock_guard lock(a.mutex);
    if (!a.present || a.file != file) return false;
    use = a.use;
    a.present = false;
    return true;
}

void CountDecode() { gDecodes.fetch_add(1, std::memory_order_relaxed); }

uint64_t Decodes() { return gDecodes.load(std::memory_order_relaxed); }

}  // namespace pictureuse
