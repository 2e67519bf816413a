#pragma once

#include "programs/common/AppObject.h"

#include <QString>

namespace tt::shell {

// The main window of a suite product as the shell drives it: the caption and the icon (a
// picture file, named in the suite's way) beside what the lower layers use.
class MainWindowObject : public MainFormObject
{
public:
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual QString iconFile() const = 0;
    virtual void setIconFile(const QString& file) = 0;
    // Makes the window visible and runs its resize step once.
    virtual void showMainWindow() = 0;
};

// A splash window as the application object drives it while it starts.
class SplashObject
{
public:
    virtual ~SplashObject() = default;
    // Whether the window offers the label lblMessage.
    virtual bool hasMessageLabel() const = 0;
    // The label shows the text and the window is drawn again.
    virtual void showMessage(const QString& text) = 0;
    // Releases the window.
    virtual void releaseSplash() = 0;
};

// The application object as the shell's managers reach it: their owner.
class ShellApplication : public ApplicationObject
{
public:
    // The application data folder, with a trailing separator.
    virtual QString icDefaultDataDir() const = 0;
    // Run by the systems manager on every tick that finds the application available.
    virtual void SystemTasks() {}
    // The main window; null before it exists.
    virtual MainWindowObject* mainWindow() const { return nullptr; }
    // What the about dialog tells beside the name and version.
    virtual QString icCopyright() const { return {}; }
    virtual QString icTrademark() const { return {}; }
};

} // namespace tt::shell
