#pragma once
#include <string>

// This station, in eight letters and digits: the machine and the database the job was read from.
// Stations writing into one shared folder have different marks, so that the hidden names of one
// never look like the other's.
std::string StationMark(const std::string& dbFile);
