#pragma once
// Giving a complete file its final name only over what the caller last saw there. The act itself
// is the check: a link refuses a taken name, and an atomic exchange is undone when what it took
// out is not the file the caller may replace. Whatever else stands at the name is kept as it is.
#include <sys/stat.h>

#include <functional>
#include <string>

namespace files {

enum class Published {
    Done,   // the file has the target's name
    Taken,  // something the caller may not replace stands at the name: it is kept
    Failed, // the file system refused; errno tells why
};

// Whether what stood at the name (as lstat describes it) is the file the caller may replace.
using MayReplace = std::function<bool(const struct stat& st)>;

// Gives the complete file `temp` (a name in the target's folder, which it leaves in every case)
// the name `target`. Without mayReplace the name must be free; with it, a file that mayReplace
// accepts is replaced, and a free name is taken too. On Done, *published describes the published
// file, read from the publisher's own descriptor after the last change of its names.
Published PublishFile(const std::string& temp, const std::string& target, const MayReplace& mayReplace,
                      struct stat* published);

// Tests only: runs with the target right before the publishing act, after every check of the caller.
void SetBeforePublishForTests(std::function<void(const std::string& target)> seam);

}  // namespace files
