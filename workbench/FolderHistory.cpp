/*
 * Keeps the history as a plain vector searched linearly. Add checks for the folder before it
 * checks the limit, so a folder already there reports Present even when the history is full.
 */
#include "workbench/FolderHistory.h"

#include <algorithm>

#include "core/mdlMain.h"

FolderHistory::AddResult FolderHistory::Add(const std::string& path) {
    if (Contains(path)) return AddResult::Present;
    if (Count() >= kMaxEntries) return AddResult::Full;
    paths_.push_back(path);
    return AddResult::Added;
}

bool FolderHistory::Remove(const std::string& path) {
    const auto it = std::find(paths_.begin(), paths_.end(), path);
    if (it == paths_.end()) return false;
    // Add keeps each path unique, so erasing the first match removes the folder entirely.
    paths_.erase(it);
    return true;
}

bool FolderHistory::Contains(const std::string& path) const {
    return std::find(paths_.begin(), paths_.end(), path) != paths_.end();
}

std::string FolderHistory::ItemText(const std::string& path) { return mdlMain::GetFolderName(path); }
