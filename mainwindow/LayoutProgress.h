#pragma once
#include <string>

class clsLayout;
class clsLayouts;

// How a job's reports change its layout record (the main window then stores the row and
// refreshes the list).
namespace LayoutProgress {

// Takes the trimmed state into the record of a layout of that kind (printer: clsDevices::
// IsPrinterLayout). Finished ("2") names an image-file layout's sheet as the worker writes it
// (LayoutFile::OutputFile) and keeps a printer layout's final file name as it was; every other
// state empties the name. A finished job has output, and a printer layout's page is known from then
// on (the mark of clsLayout::OutputUnconfirmed goes). A job whose worker ended without its report
// (Interrupt "6") may have output, and for an image-file layout the sheet it may have published is
// unknown: the kept identity is marked unconfirmed (SheetFile). Failures change neither: what a job
// output is told by its worker (ApplyOutput). True when the row is to be stored: Working ("3")
// lives in memory only.
bool Apply(clsLayout& layout, const std::string& state, bool printer);

// What the running job's worker told of its output: it has begun, and for an image-file layout
// the identity of the sheet it published, which becomes the one thing its next job may replace.
// A seen identity (a job that published nothing read the file it may replace) is kept in place of
// the one the layout had; the output has not begun.
void ApplyOutput(clsLayout& layout, const std::string& identity);

// What the running job's worker named with its finished job (clsSave::PicNoticeHandler), stored
// with the Finished state that follows and kept until a new job of the layout starts (Working or
// Wait clear it; the Wait is stored without it).
void ApplyNotice(clsLayout& layout, const std::string& text);

// Before a job of the layout is queued: its row is stored as Wait, so that a program ended at any
// moment after leaves a record that the job may have output. Stored from a copy: a refusal (false,
// with the collection's ErrInfo) leaves the record as it was.
bool StoreWait(clsLayouts& layouts, const clsLayout& layout);

}  // namespace LayoutProgress
