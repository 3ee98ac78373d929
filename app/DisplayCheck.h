#pragma once
#include <string>

// The reason why no window can be opened (no display for the window system Qt will use), or
// "" when one can. Looked at before the application object is made, which would end the
// process with an abort.
std::string MissingDisplay(int argc, char** argv);
