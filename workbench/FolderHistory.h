#pragma once
#include <string>
#include <vector>

// The folders used while the workbench is open, in the order they came: each folder once
// (compared exactly, letter case included) and at most kMaxEntries of them.
class FolderHistory {
public:
    static constexpr int kMaxEntries = 51;

    enum class AddResult { Present, Added, Full };

    // Appends the folder unless it is there already or the history is full.
    AddResult Add(const std::string& path);
    // Removes the folder; false when it is not there.
    bool Remove(const std::string& path);
    void Clear() { paths_.clear(); }

    bool Contains(const std::string& path) const;
    const std::vector<std::string>& Paths() const { return paths_; }
    int Count() const { return int(paths_.size()); }

    // What the history shows for a folder: its own name ("/pics/June/" reads "June").
    static std::string ItemText(const std::string& path);

private:
    std::vector<std::string> paths_;
};
