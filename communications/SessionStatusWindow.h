#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tt::comm {

// The status window of one clearinghouse session as the session sees it: a caption, the
// step under way ("Current Process:") and the latest detail ("Last Message:"), and the
// user's request to cancel (Esc). Each text shows as soon as it is set, since the session
// runs inside an event handler. The window is closed by release() or by dropping the object.
class SessionStatusWindow
{
public:
    virtual ~SessionStatusWindow() = default;

    virtual void setCaption(const QString& caption) = 0;
    virtual void setCurrentProcess(const QString& text) = 0;
    virtual void setLastMessage(const QString& text) = 0;
    virtual QString currentProcess() const = 0;
    virtual QString lastMessage() const = 0;
    // The user asked to cancel the session (and keeps asking: the request is not consumed).
    virtual bool cancelRequested() const = 0;
    // Forgets the request, once the session has asked the user what it means and was told
    // to go on.
    virtual void clearCancelRequest() = 0;
    // Lets keystrokes typed so far reach the window, which drops them.
    virtual void discardKeystrokes() = 0;
    virtual void release() = 0;
};

// Opens a status window, shown at once, with both texts empty.
using SessionStatusWindowFactory = std::function<std::unique_ptr<SessionStatusWindow>()>;

// Opens a status window through the installed factory; without one (no windows in this
// program, or a test of the logic alone) a window that shows nothing and keeps its texts.
std::unique_ptr<SessionStatusWindow> openSessionStatusWindow();
// Installs the factory (an empty one restores the window that shows nothing) and returns
// the one installed before.
SessionStatusWindowFactory setSessionStatusWindowFactory(SessionStatusWindowFactory factory);

// The window that shows nothing: it keeps its texts, and a cancel is requested by code.
class HeadlessStatusWindow : public SessionStatusWindow
{
public:
    void setCaption(const QString& caption) override { m_caption = caption; }
    void setCurrentProcess(const QString& text) override { m_current = text; }
    void setLastMessage(const QString& text) override { m_last = text; }
    QString currentProcess() const override { return m_current; }
    QString lastMessage() const override { return m_last; }
    bool cancelRequested() const override { return m_cancel; }
    void clearCancelRequest() override { m_cancel = false; }
    void discardKeystrokes() override {}
    void release() override { m_released = true; }

    QString caption() const { return m_caption; }
    bool released() const { return m_released; }
    void requestCancel() { m_cancel = true; }

private:
    QString m_caption, m_current, m_last;
    bool m_cancel = false;
    bool m_released = false;
};

} // namespace tt::comm
