#pragma once

#include "communications/SessionStatusWindow.h"
#include "libs/common/ui/std_ql_form.h"

#include <QPointer>

#include <memory>

namespace tt::fw {
class ql_label;
class ql_shape;
} // namespace tt::fw

namespace tt::comm {

// The status window of a clearinghouse session: the session title as caption, the step
// under way under "Current Process:", the latest detail under "Last Message:" (wrapped when
// long) and "Press ESC to Cancel". Centred, at its designed size every time (no remembered
// geometry is restored and a resize moves no label); console id 0. It stores its geometry
// when it closes, as every resizable window does. Its texts are plain text, whatever a
// server's names hold.
//
// Application-modal: while a session runs inside its handler, no other window of the
// program takes input, so nothing starts twice or closes under the session; message boxes
// the session shows stay answerable. Esc, a click on the "Press ESC to Cancel" box, the
// close box or "Close Form" ask the session to cancel; the session's calls to the server see
// the request within a second. The window stays until the session ends it. Every other key
// is dropped.
class frmComSession : public fw::std_ql_form
{
    Q_OBJECT
public:
    frmComSession();
    ~frmComSession() override;

    // Empties both message lines. The framework's own initialisation does not run: no
    // console id, no registration, no restored geometry, no screen fit.
    bool Init(std::optional<int> consoleId) override;

    // The texts replace the whole line and are painted at once.
    void setCurrentProcess(const QString& text);
    void setLastMessage(const QString& text);
    bool cancelRequested() const { return *m_cancelRequested; }
    void clearCancelRequest() { *m_cancelRequested = false; }
    // The session is over: the window closes through its release.
    void endSession();
    // The request as a flag that outlives the window.
    std::shared_ptr<const bool> cancelFlag() const { return m_cancelRequested; }

    fw::ql_label* lblCurrentProcessCaption = nullptr; // "Current Process:"
    fw::ql_label* lblCurrentProcess = nullptr;
    fw::ql_label* lblLastMessageCaption = nullptr; // "Last Message:"
    fw::ql_label* lblLastMessage = nullptr;
    fw::ql_label* lblEscShadow = nullptr; // "Press ESC to Cancel", twice, one over the other
    fw::ql_label* lblEsc = nullptr;
    fw::ql_shape* shpEscBox = nullptr; // the frame around it

    static constexpr int kDesignedWidth = 420;
    static constexpr int kDesignedHeight = 210;

protected:
    void createControls() override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool closeRefused() override;

private:
    void requestCancel();

    std::shared_ptr<bool> m_cancelRequested = std::make_shared<bool>(false);
    bool m_sessionOver = false;
};

// The session's view of an open frmComSession; releasing it (or dropping it) closes the
// window through the window's own release.
class ComSessionStatusWindow : public SessionStatusWindow
{
public:
    explicit ComSessionStatusWindow(frmComSession* window) : m_window(window), m_cancel(window->cancelFlag())
    {}
    ~ComSessionStatusWindow() override { release(); }

    void setCaption(const QString& caption) override;
    void setCurrentProcess(const QString& text) override;
    void setLastMessage(const QString& text) override;
    QString currentProcess() const override;
    QString lastMessage() const override;
    bool cancelRequested() const override;
    void clearCancelRequest() override;
    void discardKeystrokes() override;
    void release() override;

    frmComSession* window() const { return m_window.data(); }

private:
    QPointer<frmComSession> m_window;
    std::shared_ptr<const bool> m_cancel; // kept once the window has gone
};

// Opens the window (base_form::open with no console id), or nothing when it was refused.
std::unique_ptr<SessionStatusWindow> openComSessionWindow();
// Makes the sessions open frmComSession as their status window.
void installComSessionWindow();

} // namespace tt::comm
