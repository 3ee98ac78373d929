#include "app/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The platform chosen on the command line or in QT_QPA_PLATFORM; "" for Qt's default.
std::string ChosenPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform") return argv[i + 1];
    const char* env = std::getenv("QT_QPA_PLATFORM");
    return env ? env : "";
}

}  // namespace

std::string MissingDisplay(int argc, char** argv) {
    const std::string platform = ChosenPlatform(argc, argv);
    const auto starts = [&](std::string_view prefix) { return platform.rfind(prefix, 0) == 0; };
    if (starts("xcb")) return Set("DISPLAY") ? "" : "no X display (DISPLAY is not set)";
    if (starts("wayland")) return Set("WAYLAND_DISPLAY") ? "" : "no Wayland display (WAYLAND_DISPLAY is not set)";
    if (!platform.empty()) return {};  // off-screen, frame buffer and the like need no display
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") ? "" : "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}
