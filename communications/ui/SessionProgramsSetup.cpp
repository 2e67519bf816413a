#include "communications/ui/SessionProgramsSetup.h"

#include "communications/FtpSessionPrograms.h"
#include "communications/ProviderRegistration.h"
#include "communications/ui/DialupWindowsQt.h"
#include "communications/ui/frmComSession.h"

namespace tt::comm {

void installSessionPrograms()
{
    installComSessionWindow();
    installDialupWindows();
    registerFtpSessionPrograms();
    registerRegistrationProgram();
}

} // namespace tt::comm
