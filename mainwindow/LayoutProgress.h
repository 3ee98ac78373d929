#pragma once
#include <string>

class clsLayout;

// How a job's reported state changes its layout record (the main window then stores the row
// and refreshes the list).
namespace LayoutProgress {

// Takes the trimmed state into the record. Finished ("2") names the image-file device's sheet as
// the worker writes it (LayoutFile::OutputFile) and keeps its identity as the file the layout may
// replace, and keeps a printer device's final file name as it was; every other state empties the
// name. The end of a job other than its taking back (Stoped "5") or a failure before its output
// (JobOutcome::EndedBeforeOutput) marks the record's output as one that may exist. True when the
// row is to be stored: Working ("3") lives in memory only.
bool Apply(clsLayout& layout, const std::string& state);

}  // namespace LayoutProgress
