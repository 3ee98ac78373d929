/*
 * Derives a station's mark from the first eight characters of a hex content digest of
 * newline-joined fields: machine id, host name and database identity, or, in the older form,
 * machine id and the resolved database path. The machine id comes from the first non-empty system
 * id file, falling back to the host name.
 */
#include "model/StationMark.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files/ContentDigest.h"

namespace {

std::string ThisHostName() {
    // Zeroed, with one byte withheld from gethostname, so the name stays terminated even if
    // truncated.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

std::string ThisMachineId() {
    std::string id;
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        // Reads the first word only; a missing or empty file leaves id empty and the next file is
        // tried.
        std::ifstream(file) >> id;
        if (!id.empty()) return id;
    }
    return ThisHostName();
}

std::string Mark(const std::string& station) {
    files::ContentDigest digest;
    digest.Add(station.data(), station.size());
    return digest.Hex().substr(0, 8);
}

}  // namespace

Station Station::ThisMachine() { return {ThisMachineId(), ThisHostName()}; }

std::string StationMark(const Station& station, const std::string& databaseId) {
    return Mark(station.MachineId + "\n" + station.HostName + "\n" + databaseId);
}

std::string LayoutHiddenMark(const std::string& stationMark, int32_t layoutId) {
    const std::string layout = std::to_string(layoutId) + "-";
    // For example, mark "ab12cd34" and layout 7 give "ab12cd34-7-"; an empty mark gives "7-".
    return stationMark.empty() ? layout : stationMark + "-" + layout;
}

std::string PathStationMark(const Station& station, const std::string& dbFile) {
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(dbFile, ec), ec);
    // Where resolving reported an error, the path as given is digested instead.
    return Mark(station.MachineId + "\n" + (ec ? dbFile : resolved.string()));
}
