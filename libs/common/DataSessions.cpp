#include "libs/common/DataSessions.h"

#include "platform/data/DataSession.h"

#include <QtGlobal>

namespace tt::fw {

data::DataSession& defaultDataSession()
{
    // One default session for windows, the shell's managers and the library alike.
    auto session = data::defaultDataSession();
    if (!session)
        qFatal("The default data session cannot be opened: %s", qPrintable(session.error().message));
    return **session;
}

} // namespace tt::fw
