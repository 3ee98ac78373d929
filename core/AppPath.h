#pragma once
#include <string>

// The program folder: the folder of the running executable, without a trailing "/".
// "" when it cannot be found.
std::string AppPath();
