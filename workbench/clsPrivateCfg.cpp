/*
 * Holds one folder's picture information file as its raw lines, each with its own line break,
 * along with the records parsed from them and an index of the first record of each name. Config
 * writes out the previous file and loads the next one. Reads parse the lines of one record's
 * section; writes edit or append lines and mark the file dirty, and Flush joins the lines and
 * hands them to ReplaceFile. Each record's SectionLine indexes lines_, so any line inserted inside
 * the file must move the records after it.
 */
#include "workbench/clsPrivateCfg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <limits>

#include "core/mdlMain.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/IniText.h"
#include "platform/ini/ReplaceFile.h"

clsPrivateCfg* gPrivateCfg = nullptr;

namespace {

bool IsLink(const std::string& path) {
    struct stat st {};
    // lstat does not follow the link, so the link itself is seen; a path that is not there counts
    // as no link.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The cache folder of the file, without its final "/".
std::string FolderOf(const std::string& file) {
    std::string folder = mdlMain::GetFolderPart(file);
    // Without the final "/", lstat examines the folder entry itself; with it, a linked folder
    // would be followed.
    if (!folder.empty()) folder.pop_back();
    return folder;
}

ini::Line ParseOne(const std::string& line) {
    std::size_t end = line.size();
    // Only the final LF is kept out of the parsed range.
    if (end > 0 && line[end - 1] == '\n') --end;
    return ini::ParseLine(line, 0, end, line.size());
}

}  // namespace

clsPrivateCfg::~clsPrivateCfg() { Flush(); }

void clsPrivateCfg::Config(const std::string& iniFile) {
    // Written before m_IniFile changes, so pending edits go to the file they came from.
    Flush();
    m_IniFile = iniFile;
    lines_.clear();
    m_Records.clear();
    firstByName_.clear();
    highest_ = 0;
    writable_ = false;
    // Neither the cache folder nor the file may be a link: a picture folder from elsewhere must
    // not make the program write to files outside it.
    if (iniFile.empty() || IsLink(FolderOf(iniFile)) || IsLink(iniFile)) return;
    if (auto text = ini::ReadWholeFile(iniFile)) {
        lines_ = picinfo::SplitLines(*text);
        m_Records = picinfo::ReadRecords(lines_);
        // emplace keeps an existing entry, so a repeated name finds its first record.
        for (std::size_t i = 0; i < m_Records.size(); ++i) firstByName_.emplace(m_Records[i].FileName, i);
        highest_ = picinfo::HighestNumber(lines_);
        writable_ = true;
    } else {
        writable_ = ::access(iniFile.c_str(), F_OK) != 0;  // missing: created by the first write
    }
}

const picinfo::Record* clsPrivateCfg::Find(const std::string& fileName) const {
    const auto found = firstByName_.find(fileName);
    return found == firstByName_.end() ? nullptr : &m_Records[found->second];
}

bool clsPrivateCfg::HaveTheShortFileName(const std::string& fileName) const { return Find(fileName) != nullptr; }

std::size_t clsPrivateCfg::SectionEnd(const picinfo::Record& record) const {
    std::size_t i = record.SectionLine + 1;
    while (i < lines_.size() && ParseOne(lines_[i]).kind != ini::LineKind::Section) ++i;
    return i;
}

const char* clsPrivateCfg::LineBreak() const {
    for (const auto& line : lines_)
        if (line.size() >= 2 && line.back() == '\n') return line[line.size() - 2] == '\r' ? "\r\n" : "\n";
    return "\r\n";
}

void clsPrivateCfg::SetValue(const picinfo::Record& record, const std::string& key, const std::string& value) {
    const std::size_t end = SectionEnd(record);
    std::size_t last = record.SectionLine;  // the section's last non-blank line
    for (std::size_t i = record.SectionLine + 1; i < end; ++i) {
        const ini::Line parsed = ParseOne(lines_[i]);
        if (parsed.kind == ini::LineKind::Key && ini::SameName(parsed.name, key)) {
            std::string& line = lines_[i];
            std::size_t keep = line.size();
            while (keep > 0 && (line[keep - 1] == '\n' || line[keep - 1] == '\r')) --keep;
            // Only the first matching key is rewritten, as key=value with its old line break:
            // "CopyNum = 3\r\n" becomes "CopyNum=5\r\n".
            line = key + "=" + value + line.substr(keep);
            dirty_ = true;
            return;
        }
        if (!parsed.blank) last = i;
    }
    // A last line without a break, at the end of the file, gets one so the new key does not join
    // it.
    if (lines_[last].empty() || lines_[last].back() != '\n') lines_[last] += LineBreak();
    // The new key goes after the section's last non-blank line, leaving blank lines before the
    // next section.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1), key + "=" + value + LineBreak());
    for (auto& r : m_Records)
        if (r.SectionLine > last) ++r.SectionLine;
    dirty_ = true;
}

void clsPrivateCfg::BuildPicsInfo(const std::string& fileName, const std::string& realWidth,
                                  const std::string& realHeight, const std::string& copyNum, const std::string& dpi,
                                  const std::string& verInfo) {
    if (!writable_) return;
    if (!picinfo::WritableName(fileName)) return;
    // All checks come before any edit, so one bad value writes none of the five.
    for (const std::string* text : {&realWidth, &realHeight, &copyNum, &dpi, &verInfo})
        if (!picinfo::Writable(*text)) return;
    if (const picinfo::Record* record = Find(fileName)) {
        // The same SectionLine serves all five writes, since SetValue only moves records below its
        // insertion.
        const picinfo::Record at = *record;
        SetValue(at, "RealWidth", realWidth);
        SetValue(at, "RealHeight", realHeight);
        SetValue(at, "CopyNum", copyNum);
        SetValue(at, "DPI", dpi);
        SetValue(at, "VerInfo", verInfo);
        return;
    }
    // A number above the int32 maximum cannot be made, so nothing is appended.
    if (highest_ == std::numeric_limits<int32_t>::max()) return;
    if (!lines_.empty() && (lines_.back().empty() || lines_.back().back() != '\n')) lines_.back() += LineBreak();
    // The record's section line is the index at which its text starts.
    const picinfo::Record record{highest_ + 1, fileName, lines_.size()};
    for (auto& line : picinfo::SplitLines(
             picinfo::RecordText(record.Num, fileName, realWidth, realHeight, copyNum, dpi, verInfo)))
        lines_.push_back(std::move(line));
    m_Records.push_back(record);
    firstByName_.emplace(fileName, m_Records.size() - 1);
    highest_ = record.Num;
    dirty_ = true;
}

std::string clsPrivateCfg::ReadPicsInfo(const std::string& fileName, const std::string& key) const {
    const picinfo::Record* record = Find(fileName);
    if (!record) return {};
    const std::size_t end = SectionEnd(*record);
    for (std::size_t i = record->SectionLine + 1; i < end; ++i) {
        const ini::Line parsed = ParseOne(lines_[i]);
        if (parsed.kind == ini::LineKind::Key && ini::SameName(parsed.name, ini::Trim(key)))
            return CutUtf8(parsed.value, ini::kMaxValueBytes);
    }
    return {};
}

bool clsPrivateCfg::WritePicsInfo(const std::string& fileName, const std::string& key, const std::string& value) {
    if (!writable_ || m_Records.empty()) return false;
    const picinfo::Record* record = Find(fileName);
    // A key with "=" or starting with "[" or ";" would be read back as another key, a section or a
    // comment.
    if (!record || key.empty() || !picinfo::Writable(key) || key.find('=') != std::string::npos ||
        key.front() == '[' || key.front() == ';' || !picinfo::Writable(value))
        return false;
    SetValue(*record, key, value);
    return true;
}

bool clsPrivateCfg::Flush() {
    if (!dirty_) return true;
    dirty_ = false;
    std::string text;
    // The lines already carry their breaks, so joining them gives the file's text unchanged apart
    // from the edits.
    for (const auto& line : lines_) text += line;
    return ini::ReplaceFile(m_IniFile, [&](const std::string& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        // The stream's state after close reports whether the whole text reached the temporary
        // file.
        return static_cast<bool>(out);
    });
}
