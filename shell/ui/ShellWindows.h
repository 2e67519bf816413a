#pragma once

#include "libs/common/ui/base_form.h"
#include "programs/common/FormsByName.h"

#include <optional>

namespace tt::shell {

// A kept main window of class Form, opened with the console id in the first argument; the
// registry hands out its link.
template <class Form> NamedWindowMaker mainWindowMaker()
{
    return [](QObject*, const std::vector<Value>& args) -> QObject* {
        std::optional<int> consoleId;
        if (!args.empty() && args[0].isNumber())
            consoleId = int(args[0].number());
        Form* form = fw::base_form::open<Form>(consoleId);
        return form ? form->link() : nullptr;
    };
}

// Registers the shell's windows in the windows-by-name registry: the main window classes
// mainform, std_main_form, ql_mainform and std_ql_main_form (kept open, console id first),
// and "Error", "MessageOnly" and "Tips" (modal). It also tells the error handler which
// framework window is active and in which data session it works.
void installShellWindows();

} // namespace tt::shell
