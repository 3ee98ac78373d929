#pragma once
#include <string>

// What a job's reported end tells of its output.
namespace JobOutcome {

// Whether the workers' text surely ended the job before its first write or page: a failure of a
// step before the sheet is saved or the page sent (the connection, the layout, the device's
// settings, printer or profiles, the sheet's file, a picture refused, loaded or drawn, the sheet
// or page not begun). A failed save or end of page, a trapped error and any text of another kind
// may come after output.
bool EndedBeforeOutput(const std::string& state);

}  // namespace JobOutcome
