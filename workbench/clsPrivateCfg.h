#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "workbench/PicInfoFile.h"

// Reads and writes the picture information file "PicInfo.ini" of one picture folder at a time.
// The file named by the last Config is held in memory; changes are written in one step (a
// temporary file renamed over the old one) by Flush, by the next Config and on destruction, so
// a folder's records are written once per visit or save rather than once per value.
class clsPrivateCfg {
public:
    clsPrivateCfg() = default;
    ~clsPrivateCfg();
    clsPrivateCfg(const clsPrivateCfg&) = delete;
    clsPrivateCfg& operator=(const clsPrivateCfg&) = delete;

    // Makes iniFile the current file and reads its records (none when it is missing). Pending
    // changes of the previous file are written first.
    void Config(const std::string& iniFile);
    bool HaveTheShortFileName(const std::string& fileName) const;
    // Rewrites the five values of the picture's record, or appends a new record numbered one
    // above the highest number in the file. A name or value that could forge lines (CR, LF,
    // NUL) is never written, nor a value that is not UTF-8; a name is written as its bytes are.
    void BuildPicsInfo(const std::string& fileName, const std::string& realWidth, const std::string& realHeight,
                       const std::string& copyNum, const std::string& dpi, const std::string& verInfo);
    // The trimmed value of Key in the picture's record; "" without a record or key.
    std::string ReadPicsInfo(const std::string& fileName, const std::string& key) const;
    // Sets one value of the picture's existing record; false without a record or for a value
    // that cannot be written.
    bool WritePicsInfo(const std::string& fileName, const std::string& key, const std::string& value);
    // Writes the pending changes now; true when there were none or they were written.
    bool Flush();

    const std::string& IniFile() const { return m_IniFile; }
    // False when the current file or its cache folder is a link, or the file is there but cannot
    // be read: nothing of it is read or written. A missing file is usable (made by the first write).
    bool Usable() const { return writable_; }

private:
    const picinfo::Record* Find(const std::string& fileName) const;
    // Index of the first line after the record's section.
    std::size_t SectionEnd(const picinfo::Record& record) const;
    void SetValue(const picinfo::Record& record, const std::string& key, const std::string& value);
    const char* LineBreak() const;

    std::string m_IniFile;
    std::vector<std::string> lines_;          // the file's lines with their own line breaks
    std::vector<picinfo::Record> m_Records;   // file order
    // Position in m_Records of the first record of each name, and the highest section number:
    // a folder of thousands of pictures is looked up without a pass over all of them.
    std::unordered_map<std::string, std::size_t> firstByName_;
    int32_t highest_ = 0;
    bool writable_ = false;  // false for a file that is there but cannot be read, or a linked cache folder
    bool dirty_ = false;
};

// The program's one instance: created when the main window loads, released when it unloads.
extern clsPrivateCfg* gPrivateCfg;
