#pragma once
#include <string>

class clsLayout;

// A layout whose last job failed keeps the worker's error text as its state. The layout list
// shows that text cut at the state column's edge; these are the whole texts the main window
// offers besides: the state cell's tooltip and the message opened from the row.
namespace LayoutFailure {

// The failed job's text, whole, as the state cell's tooltip shows it: the state when it is none
// of the state codes ("1" to "6"), without the blanks around it; "" for every other state.
std::string FailureText(const std::string& state);
bool HasFailed(const std::string& state);

// The message that shows a failed layout's text whole: the layout named, then the text on the
// lines below; "" when the layout has not failed.
std::string Message(const clsLayout& l);

}  // namespace LayoutFailure
