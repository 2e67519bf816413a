#include "libs/common/ErrorCommand.h"

#include "platform/ui/UserInterface.h"

namespace tt::fw {

namespace {
ErrorCommand& installedCommand()
{
    static ErrorCommand command;
    return command;
}
quint64 g_generation = 0;
ErrorDisplay g_display;
} // namespace

const ErrorCommand& errorCommand()
{
    return installedCommand();
}

ErrorCommand setErrorCommand(ErrorCommand command)
{
    ++g_generation;
    std::swap(installedCommand(), command);
    return command;
}

quint64 errorCommandGeneration()
{
    return g_generation;
}

ErrorDisplay setDefaultErrorDisplay(ErrorDisplay display)
{
    std::swap(g_display, display);
    return display;
}

void showOnDefaultErrorDisplay(const QString& text)
{
    if (g_display) {
        g_display(text);
        return;
    }
    (void)ui::current().messageBox(text, ui::kButtonsOk + ui::kIconStop);
}

} // namespace tt::fw
