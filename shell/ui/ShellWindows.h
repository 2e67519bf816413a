#pragma once

namespace tt::shell {

// Registers the shell's windows in the windows-by-name registry: the main window classes
// mainform, std_main_form, ql_mainform and std_ql_main_form (kept open, console id first),
// and "Error", "MessageOnly" and "Tips" (modal). It also tells the error handler which
// framework window is active and in which data session it works.
void installShellWindows();

} // namespace tt::shell
