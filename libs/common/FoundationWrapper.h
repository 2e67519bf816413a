#pragma once

#include "libs/common/ObjectErrorProtocol.h"

#include <QEvent>
#include <QMetaEnum>
#include <QObject>

namespace tt::fw {

// A framework object that sits on a window: the error protocol and a one-time
// initialisation, which the window runs once its controls exist, contained objects before
// their containers.
class FrameworkObject : public ObjectErrorProtocol
{
public:
    using ObjectErrorProtocol::ObjectErrorProtocol;

    // The object's initialisation; false removes the object from its window.
    virtual bool Init() { return true; }

    bool isInitialised() const { return m_initialised; }
    void markInitialised() { m_initialised = true; }

private:
    bool m_initialised = false;
};

// The name of an event type, used as the method of an error raised while handling it.
inline QString eventMethodName(const QEvent* event)
{
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    return key ? QString::fromLatin1(key) : QStringLiteral("event");
}

// The foundation wrapper of one class of the toolkit: the class itself, with the object
// error protocol, and no exception leaves its event handlers.
template <class QtClass> class FoundationWrapper : public QtClass, public FrameworkObject
{
public:
    // parent: the QObject or QWidget parent the toolkit class takes.
    template <class Parent>
    explicit FoundationWrapper(Parent* parent) : QtClass(parent), FrameworkObject(static_cast<QObject*>(this))
    {}

protected:
    bool event(QEvent* e) override
    {
        for (;;) {
            try {
                return QtClass::event(e);
            } catch (...) {
                if (onCurrentException(eventMethodName(e)) != ErrorAnswer::Retry)
                    return true;
            }
        }
    }
};

} // namespace tt::fw
