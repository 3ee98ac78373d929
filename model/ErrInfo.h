#pragma once
#include <string>
#include <string_view>

// The failure text of a collection method: text G_Mdl, the class name and a blank, text G_Fun,
// the method name and a blank, text G_Err, then the reason, joined without further separators.
std::string ErrInfoText(std::string_view className, std::string_view method, std::string_view reason);
