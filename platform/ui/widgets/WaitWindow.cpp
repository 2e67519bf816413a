#include "WaitWindow.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

namespace tt::ui {

WaitWindow::WaitWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ttWaitWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextFormat(Qt::PlainText);
    setMargin(8);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

void WaitWindow::showText(const QString& text)
{
    setText(text);
    adjustSize();
    placeNearActiveWindow();
    show();
    raise();
    // Long synchronous work follows a status text: paint it now, not when the loop runs.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitWindow::placeNearActiveWindow()
{
    QRect area;
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        area = active->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    constexpr int kInset = 12;
    move(area.right() - width() - kInset, area.top() + kInset);
}

bool WaitWindow::waitForKeyOrClick(std::optional<std::chrono::milliseconds> timeout)
{
    m_pressed = false;
    if (timeout && timeout->count() <= 0)
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeout)
        timer.start(*timeout);
    m_loop = &loop;
    qApp->installEventFilter(this);
    loop.exec();
    qApp->removeEventFilter(this);
    m_loop = nullptr;
    return m_pressed;
}

bool WaitWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_loop) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claimed, so that no shortcut fires: the key belongs to the wait.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            m_pressed = true;
            m_loop->quit();
            return true;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace tt::ui
