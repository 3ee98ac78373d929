#include "workers/StationMark.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files/ContentDigest.h"

namespace {

std::string MachineId() {
    std::string id;
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream(file) >> id;
        if (!id.empty()) return id;
    }
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

}  // namespace

std::string StationMark(const std::string& dbFile) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(dbFile, ec);
    const std::string station = MachineId() + "\n" + (ec ? dbFile : absolute.lexically_normal().string());
    files::ContentDigest digest;
    digest.Add(station.data(), station.size());
    return digest.Hex().substr(0, 8);
}
