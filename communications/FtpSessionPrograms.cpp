#include "communications/FtpSessionPrograms.h"

#include "communications/ExpressLaneSession.h"
#include "communications/VidoraDivuvurSession.h"

namespace tt::comm {

void registerFtpSessionPrograms(SessionProgramRegistry& registry)
{
    registry.registerFtp(QStringLiteral("emsftpsession2"), &emsftpsession2);
    registry.registerFtp(QStringLiteral("cmftpsession2"), &cmftpsession2);
}

} // namespace tt::comm
