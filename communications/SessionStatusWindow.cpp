#include "communications/SessionStatusWindow.h"

#include <utility>

namespace tt::comm {

namespace {
SessionStatusWindowFactory& installed()
{
    static SessionStatusWindowFactory factory;
    return factory;
}
} // namespace

std::unique_ptr<SessionStatusWindow> openSessionStatusWindow()
{
    if (const SessionStatusWindowFactory& factory = installed()) {
        if (std::unique_ptr<SessionStatusWindow> window = factory())
            return window;
    }
    return std::make_unique<HeadlessStatusWindow>();
}

SessionStatusWindowFactory setSessionStatusWindowFactory(SessionStatusWindowFactory factory)
{
    return std::exchange(installed(), std::move(factory));
}

} // namespace tt::comm
