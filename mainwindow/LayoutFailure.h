#pragma once
#include <string>

class clsLayout;

// A layout whose last job failed keeps the worker's error text as its state. The layout list
// shows that text cut at the state column's edge; these are the whole texts the main window
// offers besides: the state cell's tooltip and the message opened from the row. A layout whose
// last job may have printed its page or written its sheet without the layout knowing
// (clsLayout::OutputIsUnconfirmed) says so in both places too.
namespace LayoutFailure {

// The failed job's text, whole, as the state cell's tooltip shows it: the state when it is none
// of the state codes ("1" to "6"), without the blanks around it; "" for every other state.
std::string FailureText(const std::string& state);
bool HasFailed(const std::string& state);

// That the layout's last job may have printed the page (a printer layout: printer, as
// clsDevices::IsPrinterLayout tells) or written the sheet (an image-file layout) before it ended
// without its result; "" when the layout knows its output. For a printer layout it says what the
// program does in the layout's state: Output layout is offered (MainMenuEnabling) and asks before it
// prints again; only the workbench's Save and output sends it, and asks; or it was sent again.
std::string UnconfirmedText(const clsLayout& l, bool printer);

// What a finished layout's last job named besides its result (clsLayout::JobNotice), with the
// layout named; "" for none or another state.
std::string NoticeText(const clsLayout& l);

// The message opened from the row: a failed layout named, then its text and how to send it again
// on the lines below; what the last job may have output after them, or alone; what a finished job
// named; "" when there is none of these.
std::string Message(const clsLayout& l, bool printer);

}  // namespace LayoutFailure
