#pragma once

#include "platform/ui/UserInterface.h"

#include <memory>

class QWidget;

namespace tt::ui {

class WaitWindow;

// The user interface of the program: real Qt dialogs, parented to the active window.
class QtUserInterface final : public UserInterface
{
public:
    QtUserInterface();
    ~QtUserInterface() override;

    int messageBox(const QString& text, int style = kButtonsOk, const QString& title = {}) override;
    int timedMessageBox(const QString& text, int style, const QString& title,
                        std::chrono::milliseconds timeout) override;
    void waitWindow(const QString& text, const WaitOptions& options = {}) override;
    void clearWaitWindow() override;
    QString pickFolder(const QString& caption, const QString& startFolder) override;
    QString pickOpenFile(const FileOpenRequest& request) override;
    [[nodiscard]] Result<bool> editTextFile(const QString& path, const QString& caption,
                                            bool readOnly) override;
    [[nodiscard]] bool shellOpen(const QString& path) override;
    [[nodiscard]] Result<bool> printDocument(const PrintJob& job,
                                             PrintMode mode = PrintMode::Preview) override;
    [[nodiscard]] bool openWebAddress(const QUrl& address) override;
    void setClipboardText(const QString& text) override;
    void ringBell() override;
    bool bringWindowToFront(quintptr handle) override;

    // The transient status window while it shows a text, else nullptr.
    QWidget* waitWindowWidget() const;

private:
    std::unique_ptr<WaitWindow> m_wait;
};

} // namespace tt::ui
