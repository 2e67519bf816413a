#include "platform/ui/widgets/KeyboardBuffer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace tt::ui {

namespace {

class TypedInput : public QEvent
{
public:
    static QEvent::Type kind()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    TypedInput(int key, Qt::KeyboardModifiers modifiers, QString text, QWidget* window)
        : QEvent(kind()), m_key(key), m_modifiers(modifiers), m_text(std::move(text))
    {
        if (window)
            m_window = window->window();
        else if (QWidget* focus = QApplication::focusWidget())
            m_window = focus->window();
        else
            m_window = QApplication::activeWindow();
    }
    // The widget that has the focus now; when no window is active yet (one is coming back
    // after a modal window or a menu), the one that holds the focus in the window of the
    // posting.
    QWidget* target() const
    {
        if (QWidget* focus = QApplication::focusWidget())
            return focus;
        return m_window ? m_window->focusWidget() : nullptr;
    }
    void typeInto(QWidget* w) const
    {
        QKeyEvent press(QEvent::KeyPress, m_key, m_modifiers, m_text);
        QKeyEvent release(QEvent::KeyRelease, m_key, m_modifiers, m_text);
        QApplication::sendEvent(w, &press);
        if (QPointer<QWidget> alive(w); alive)
            QApplication::sendEvent(w, &release);
    }

private:
    int m_key;
    Qt::KeyboardModifiers m_modifiers;
    QString m_text;
    QPointer<QWidget> m_window;
};

// Receives the buffer's entries and types each into the widget focused at that moment.
class BufferReceiver : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() != TypedInput::kind())
            return QObject::event(e);
        auto* typed = static_cast<TypedInput*>(e);
        if (QWidget* w = typed->target())
            typed->typeInto(w);
        return true;
    }
};

BufferReceiver* receiver()
{
    static BufferReceiver* r = [] {
        auto* made = new BufferReceiver;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return r;
}

} // namespace

void KeyboardBuffer::postKey(int key, Qt::KeyboardModifiers modifiers, QWidget* window)
{
    QString text;
    if (key == Qt::Key_Tab)
        text = QStringLiteral("\t");
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    QCoreApplication::postEvent(receiver(), new TypedInput(key, modifiers, text, window));
}

void KeyboardBuffer::postText(const QString& text, QWidget* window)
{
    if (!text.isEmpty())
        QCoreApplication::postEvent(receiver(),
                                    new TypedInput(Qt::Key_unknown, Qt::NoModifier, text, window));
}

} // namespace tt::ui
