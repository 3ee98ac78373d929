#pragma once
#include <functional>
#include <string>

#include "platform/files/HiddenLeft.h"

// The text a job reports of the files an interrupted job of its layout left under its hidden names
// that came from the output file's path and are not known to be the layout's sheet: where each was
// hidden and where it is now (the output file's own path, a kept name beside it, or still hidden,
// with the reason). Long lists are cut to their first few names and say where the rest are. "" when
// there are none.
std::string HiddenLeftText(const std::string& outFile, const files::HiddenLeft& left, const std::string& mark);

// The text every job of the layout names the files with that stay under its hidden names: its own
// sheet, or the file it may replace (those `agreed` says so of, by their path), held while another
// file stands at its path, files of unknown origin, and files another process holds locked or that
// cannot be locked, each with its full path and size and what the operator may do. "" when there
// are none.
std::string HiddenNamedText(const std::string& outFile, const files::HiddenLeft& left,
                            const std::function<bool(const std::string& path)>& agreed = {});

// How a job's texts name a file of its layout's (held hidden, back at the sheet's path, removed), at
// the start of a sentence: its own sheet, or, where the layout keeps it as the file the operator
// agreed to replace (SheetFile::IsSeen), that file. several: more than one of them.
std::string LayoutsFileText(bool agreed, bool several = false);
