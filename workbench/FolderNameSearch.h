#pragma once
#include <string>
#include <vector>

class clsDeviceMainInPaths;

// Finds picture folders by a piece of their path: the direct subfolders of an input folder whose
// whole path contains the key (letter case counts). Only one input folder supplies the result:
// the current device's when it has a match, else the first other input folder that has one.
namespace FolderNameSearch {

// The entries of a folder listing (entry 0 the listed folder itself, which never matches) whose
// path contains key, in listing order.
std::vector<std::string> Matching(const std::vector<std::string>& listing, const std::string& key);

// The matching direct subfolders as above; none when no input folder has one. Folders that do
// not exist are passed over. Runs a pass over inPaths (its cursor moves).
std::vector<std::string> Find(const std::string& key, const std::string& first, clsDeviceMainInPaths* inPaths);

}  // namespace FolderNameSearch
