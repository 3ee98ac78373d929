// The INI reader and writer over arbitrary file bytes.
#include "FuzzSupport.h"
#include "platform/ini/IniFile.h"

namespace {
const char* const kSections[] = {"Main", "main ", "Language", ""};
const char* const kKeys[] = {"Key", " key", "Path", "[x", ""};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz::ScratchPath(".ini");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    for (const char* section : kSections)
        for (const char* key : kKeys)
            fuzz::Check(ini::ReadString(path, section, key).size() <= ini::kMaxValueBytes, "values are cut");
    // A value written into the file reads back, whatever else the file holds.
    if (ini::WriteString(path, "Main", "Key", "fuzz value"))
        fuzz::Check(ini::ReadString(path, "main", "KEY") == "fuzz value", "a written value reads back");
    return 0;
}
