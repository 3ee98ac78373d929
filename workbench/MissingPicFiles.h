#pragma once
#include <functional>
#include <string>
#include <vector>

class SheetPics;

// Placed pictures whose own file is gone. The sheet can still show them from their thumbnails,
// but output reads the files themselves, so such a layout would fail only once it is sent.
namespace MissingPicFiles {

using FileLookup = std::function<bool(const std::string& path)>;

// The paths whose file is not there, each once, in the order given; one lookup per distinct path.
std::vector<std::string> Of(const std::vector<std::string>& paths, const FileLookup& exists);

// The placed pictures of the sheet (the template left out) whose file is not there.
std::vector<std::string> OfSheet(const SheetPics& sheet);

// The paths one a line, as the messages list pictures.
std::string Lines(const std::vector<std::string>& paths);

}  // namespace MissingPicFiles
