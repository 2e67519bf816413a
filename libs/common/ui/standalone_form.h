#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace tt::fw {

// A plain window outside the framework: no error protocol, no console id, no registration.
// The base of the small dialogs.
class standalone_form : public QWidget
{
    Q_OBJECT
public:
    explicit standalone_form(QWidget* parent = nullptr) : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("Form4"));
    }

    // Shows the window application-modal and returns once it is hidden (closed) or gone.
    void runModal()
    {
        setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        HiddenWatch watch(loop);
        installEventFilter(&watch);
        QPointer<standalone_form> self(this);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        show();
        if (isVisible())
            loop.exec();
        if (self)
            removeEventFilter(&watch);
    }

private:
    class HiddenWatch : public QObject
    {
    public:
        explicit HiddenWatch(QEventLoop& loop) : m_loop(loop) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                m_loop.quit();
            return false;
        }

    private:
        QEventLoop& m_loop;
    };
};

} // namespace tt::fw
