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
    // The database as the file system resolves it: links to it or its folders name the same station.
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(dbFile, ec), ec);
    const std::string station = MachineId() + "\n" + (ec ? dbFile : resolved.string());
    files::ContentDigest digest;
    digest.Add(station.data(), station.size());
    return digest.Hex().substr(0, 8);
}
