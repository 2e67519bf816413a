/*
 * Lays out the main window and decides whether the application may end. Resize places the
 * background, picture and message line by hand, and runs from Init, from resize events and through
 * the link. Closing has three entrances: AllowClose for the close event, QueryUnload and CloseApp.
 * They meet in exitAllowed, which asks confirmApplicationExit and then calls KillApp. Two flags
 * keep one closing from asking twice.
 */
#include "shell/ui/mainform.h"

#include "libs/common/ui/base_container.h"
#include "libs/common/ui/base_label.h"
#include "platform/ui/OpenWindows.h"
#include "platform/ui/UserInterface.h"
#include "shell/base_app.h"
#include "shell/base_system_mgr.h"
#include "shell/ui/MainWindowLink.h"

#include <QLabel>
#include <QResizeEvent>

namespace tt::shell {

namespace {
constexpr int kMinimumWidth = 600;
constexpr int kMinimumHeight = 310;
} // namespace

mainform::mainform(QWidget* parent) : fw::base_form(parent)
{
    setWindowFlags(Qt::Window);
    imgMain = new QLabel(this);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    lblMessageText2 = new fw::base_label(this);
    lblMessageText2->setObjectName(QStringLiteral("lblMessageText2"));
    lblMessageText2->setText(QString());
    cntWhiteSpace = new fw::base_container(this);
    cntWhiteSpace->setObjectName(QStringLiteral("cntWhiteSpace"));
    lblMessageLabel = new fw::base_label(this);
    lblMessageLabel->setObjectName(QStringLiteral("lblMessageLabel"));
    lblMessageLabel->setText(QStringLiteral("Message:"));
    lblMessageText = new fw::base_label(this);
    lblMessageText->setObjectName(QStringLiteral("lblMessageText"));
    lblMessageText->setText(QString());
    // The background container goes beneath its siblings; otherwise it would cover the picture and
    // the message labels created before it.
    cntWhiteSpace->lower();
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(800, 600);
    // Code that holds only the link reaches the window through these callbacks, which capture this
    // and are valid only while the window exists.
    m_link = new MainWindowLink(
        {this, lblMessageText, [this](const QString& t) { SetMessage(t); }, [this] { Resize(); }});
}

void mainform::SetMessage(const QString& tcMessageText)
{
    lblMessageText->setText(tcMessageText);
    lblMessageText2->setText(tcMessageText);
}

bool mainform::Init(std::optional<int> lnConsoleId)
{
    if (!fw::base_form::Init(lnConsoleId))
        return false;
    // Maximising and the layout that follows are shown as one repaint.
    setUpdatesEnabled(false);
    setWindowState(windowState() | Qt::WindowMaximized);
    Resize();
    setUpdatesEnabled(true);
    (void)ui::current().bringWindowToFront(ui::windowHandle(this));
    return true;
}

void mainform::Resize()
{
    // This can re-enter Resize through resizeEvent. The nested call finds the minimum met and does
    // not resize again.
    if (width() < kMinimumWidth || height() < kMinimumHeight)
        resize(std::max(width(), kMinimumWidth), std::max(height(), kMinimumHeight));
    cntWhiteSpace->setGeometry(1, 0, width() - 2, height() - 25);
    imgMain->adjustSize();
    imgMain->move((width() - imgMain->width()) / 2, (height() - imgMain->height()) / 2);
    const int line = height() - 20;
    lblMessageLabel->adjustSize();
    lblMessageLabel->move(4, line);
    // With a label 60 wide in a window of 800, the text starts at 4 + 60 + 6 = 70 and is 800 - 60
    // - 14 = 726 wide. It ends at 796, leaving the same margin of 4 as on the left.
    lblMessageText->setGeometry(lblMessageLabel->x() + lblMessageLabel->width() + 6, line,
                                width() - lblMessageLabel->width() - 14, lblMessageLabel->height());
    // The second label repeats the text one pixel lower and to the right, behind the first, and so
    // acts as its shadow.
    lblMessageText2->setGeometry(lblMessageText->geometry().translated(1, 1));
    lblMessageText2->stackUnder(lblMessageText);
}

void mainform::resizeEvent(QResizeEvent* e)
{
    fw::base_form::resizeEvent(e);
    Resize();
}

bool confirmApplicationExit(ApplicationObject& app, bool byCall)
{
    base_system_mgr* systems = nullptr;
    if (auto* shellApp = dynamic_cast<base_app*>(&app))
        systems = shellApp->oSystemsMgr();
    if (runtimeEdition() == 0) {
        // The system timer is stopped while the question is open, so its work cannot run behind
        // the message box. The old interval is kept for a "no"; after a "yes" the timer stays
        // stopped.
        const int interval = systems ? systems->tmrSystem->Interval() : 0;
        if (systems)
            systems->tmrSystem->SetInterval(0);
        const int answer = ui::current().messageBox(
            QStringLiteral("Exit ") + app.icSystemName() + QStringLiteral(":  Are you sure?"),
            ui::kButtonsYesNo + ui::kIconStop, app.icSystemName() + QStringLiteral(" Alert!"));
        if (answer != ui::kAnswerYes) {
            if (systems)
                systems->tmrSystem->SetInterval(interval);
            return false;
        }
    } else if (byCall && systems) {
        systems->tmrSystem->SetInterval(0);
    }
    ui::current().waitWindow(QStringLiteral("Closing Application..."));
    return true;
}

bool mainform::exitAllowed(bool byCall)
{
    ApplicationObject* app = goApp();
    // With no application object there is nothing to ask or end. Closing is then allowed only in
    // edition 0, and not for a call.
    if (!app)
        return runtimeEdition() == 0 && !byCall;
    if (!confirmApplicationExit(*app, byCall))
        return false;
    // Set before Release and KillApp, because a close event they cause comes back to AllowClose,
    // which must then agree without a second question.
    m_exitDecided = true;
    // A call from the program has no close event under way, so the window is released here. On the
    // other paths the close event or QueryUnload finishes the closing.
    if (byCall)
        Release(true);
    app->KillApp();
    return true;
}

bool mainform::AllowClose()
{
    if (m_exitDecided)
        return true;
    // Set before the question and whatever the answer, so that a QueryUnload following this close
    // event does not ask again. QueryUnload clears it, and a later unload on its own asks as
    // usual.
    m_askedByCloseEvent = true;
    return exitAllowed(false);
}

void mainform::QueryUnload()
{
    // The close event asked already.
    if (std::exchange(m_askedByCloseEvent, false))
        return;
    if (exitAllowed(false))
        Release(true);
}

bool mainform::CloseApp()
{
    // Without an application object the call succeeds and leaves the window open.
    if (!goApp())
        return true;
    return exitAllowed(true);
}

} // namespace tt::shell
