#include "communications/ui/frmComSession.h"

#include "libs/common/ui/ql_label.h"
#include "libs/common/ui/ql_shape.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace tt::comm {

namespace {

fw::ql_label* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* l = new fw::ql_label(parent);
    l->setObjectName(name);
    // What a server names (a report, a folder) is shown as it is, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setGeometry(geometry);
    return l;
}

void boldLabel(fw::ql_label* l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
}

} // namespace

frmComSession::frmComSession()
{
    setObjectName(QStringLiteral("frmComSession"));
    // No maximise or minimise button. The close box stays: it asks to cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The session runs inside the handler that started it: the rest of the program waits.
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
}

frmComSession::~frmComSession() = default;

void frmComSession::createControls()
{
    resize(kDesignedWidth, kDesignedHeight);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }

    auto* outer = new fw::ql_shape(this);
    outer->setObjectName(QStringLiteral("Shape1"));
    outer->setGeometry(6, 6, 408, 150);
    shpEscBox = new fw::ql_shape(this);
    shpEscBox->setObjectName(QStringLiteral("Shape2"));
    shpEscBox->setGeometry(6, 162, 408, 42);

    lblCurrentProcessCaption = label(this, QStringLiteral("lblCurrentProcessCaption"),
                                     QStringLiteral("Current Process:"), {14, 14, 392, 18});
    boldLabel(lblCurrentProcessCaption);
    lblCurrentProcess = label(this, QStringLiteral("lblCurrentProcess"), {}, {24, 34, 382, 20});
    lblLastMessageCaption = label(this, QStringLiteral("lblLastMessageCaption"),
                                  QStringLiteral("Last Message:"), {14, 62, 392, 18});
    boldLabel(lblLastMessageCaption);
    lblLastMessage = label(this, QStringLiteral("lblLastMessage"), {}, {24, 82, 382, 68});
    lblLastMessage->setWordWrap(true);
    lblLastMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The text twice, offset by a pixel, for its raised look.
    lblEscShadow = label(this, QStringLiteral("lblEscShadow"), QStringLiteral("Press ESC to Cancel"),
                         {15, 173, 392, 20});
    lblEsc = label(this, QStringLiteral("lblEsc"), QStringLiteral("Press ESC to Cancel"), {14, 172, 392, 20});
    for (fw::ql_label* l : {lblEscShadow, lblEsc}) {
        l->setAlignment(Qt::AlignCenter);
        boldLabel(l);
    }
    QPalette shadow = lblEscShadow->palette();
    shadow.setColor(QPalette::WindowText, Qt::white);
    lblEscShadow->setPalette(shadow);

    // Three framework labels that carry no content.
    for (int i = 1; i <= 3; ++i) {
        fw::ql_label* empty = label(this, QStringLiteral("Ql_label%1").arg(i), {}, {0, 0, 0, 0});
        empty->hide();
    }
}

bool frmComSession::Init(std::optional<int> consoleId)
{
    (void)consoleId;
    lblCurrentProcess->clear();
    lblLastMessage->clear();
    return true;
}

void frmComSession::setCurrentProcess(const QString& text)
{
    lblCurrentProcess->setText(text);
    lblCurrentProcess->repaint();
}

void frmComSession::setLastMessage(const QString& text)
{
    lblLastMessage->setText(text);
    lblLastMessage->repaint();
}

void frmComSession::requestCancel()
{
    *m_cancelRequested = true;
}

void frmComSession::keyPressEvent(QKeyEvent* e)
{
    guard(QStringLiteral("KeyPress"), [&] {
        if (e->key() == Qt::Key_Escape)
            requestCancel();
    });
    e->accept();
}

void frmComSession::mousePressEvent(QMouseEvent* e)
{
    // The labels take no clicks, so a click on the box's text arrives here too.
    guard(QStringLiteral("Click"), [&] {
        if (shpEscBox->geometry().contains(e->position().toPoint()))
            requestCancel();
    });
    e->accept();
}

bool frmComSession::closeRefused()
{
    // The session ends the window itself, within a second of the request.
    if (m_sessionOver)
        return false;
    requestCancel();
    return true;
}

void frmComSession::endSession()
{
    m_sessionOver = true;
    Release();
}

void ComSessionStatusWindow::setCaption(const QString& caption)
{
    if (m_window)
        m_window->setWindowTitle(caption);
}

void ComSessionStatusWindow::setCurrentProcess(const QString& text)
{
    if (m_window)
        m_window->setCurrentProcess(text);
}

void ComSessionStatusWindow::setLastMessage(const QString& text)
{
    if (m_window)
        m_window->setLastMessage(text);
}

QString ComSessionStatusWindow::currentProcess() const
{
    return m_window ? m_window->lblCurrentProcess->text() : QString();
}

QString ComSessionStatusWindow::lastMessage() const
{
    return m_window ? m_window->lblLastMessage->text() : QString();
}

bool ComSessionStatusWindow::cancelRequested() const
{
    return *m_cancel;
}

void ComSessionStatusWindow::clearCancelRequest()
{
    if (m_window)
        m_window->clearCancelRequest();
}

void ComSessionStatusWindow::discardKeystrokes()
{
    // Keys still queued reach the window now, which drops them.
    if (m_window && QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void ComSessionStatusWindow::release()
{
    if (!m_window)
        return;
    m_window->endSession();
    m_window.clear();
}

std::unique_ptr<SessionStatusWindow> openComSessionWindow()
{
    frmComSession* window = fw::base_form::open<frmComSession>(std::nullopt);
    if (!window)
        return nullptr;
    window->raise();
    window->activateWindow();
    window->setFocus();
    return std::make_unique<ComSessionStatusWindow>(window);
}

void installComSessionWindow()
{
    (void)setSessionStatusWindowFactory(&openComSessionWindow);
}

} // namespace tt::comm
