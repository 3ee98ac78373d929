#pragma once
#include "workbench/MainForm.h"

class clsDevices;
class clsLayout;
class clsLayouts;
class clsSave;

// Sending a stored layout to the job queue: the one road of Output layout, Output all and the
// workbench's Save and output, whether the menus, the toolbar or the keyboard ran them.
namespace LayoutSending {

// Whether sending the layout asks first: a printer layout whose last job may have printed its page
// (clsLayout::OutputIsUnconfirmed). An image-file layout's job keeps a file at its sheet's name
// that may be its own sheet by itself.
bool AsksFirst(const clsLayout& layout, bool printer);

// Sends the layout to its device's queue. A layout waiting or working already keeps its place and
// its state (Queued). A layout whose device is stopped (or unknown) is not sent, nor asked about
// (Stopped): the caller says so. One that asks first goes only when the operator answers Yes to the question
// (No is the default; Declined leaves it as it was). Its row is stored as Wait before the queue
// takes it (LayoutProgress::StoreWait), so that a program ended at any moment after leaves a record
// that its job may have output; Refused, with nothing queued, when the database does not take it
// (the collection's ErrInfo says why).
MainForm::Sent Send(clsLayouts& layouts, const clsDevices& devices, clsSave& queue, const clsLayout& layout);

}  // namespace LayoutSending
