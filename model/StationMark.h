#pragma once
#include <cstdint>
#include <string>

// What tells apart the stations whose jobs write hidden files into one folder: the machine and its
// host name (stations cloned from one disk image share the machine id), with the database the jobs
// are read from (StationMarks.h: its identity, made for the station, and its file).
struct Station {
    std::string MachineId;
    std::string HostName;

    // This machine's: its machine id (the host name where it has none) and its host name.
    static Station ThisMachine();
};

// The mark of the station for the database of that identity: eight letters and digits.
std::string StationMark(const Station& station, const std::string& databaseId);

// The mark of the hidden names of a layout's jobs: the station's mark and the layout's id,
// "<station>-<id>-"; without a station's mark, the oldest form, the layout's id alone: "<id>-".
std::string LayoutHiddenMark(const std::string& stationMark, int32_t layoutId);

// The mark earlier versions gave: the machine id and the database as the file system resolves it
// (links to it or its folders name the same station).
std::string PathStationMark(const Station& station, const std::string& dbFile);
