#include "suite/ui/std_console_utility.h"

#include "libs/common/ui/SuiteForms.h"
#include "platform/data/DataSession.h"
#include "programs/common/PracticeData.h"

namespace tt::suite {

bool std_console_utility::opencommon()
{
    return runStep(QStringLiteral("opencommon"), [this] { return OpenCommon(dataSession()); }).has_value();
}

bool std_console_utility::opendentalcommon()
{
    return runStep(QStringLiteral("opendentalcommon"), [this] { return OpenDentalCommon(dataSession()); })
        .has_value();
}

bool std_console_utility::openpractice()
{
    return runStep(QStringLiteral("openpractice"), [this] { return OpenPractice(dataSession()); })
        .has_value();
}

bool std_console_utility::Load()
{
    if (!ql_console_utility::Load())
        return false;
    // The runtime's defaults are the environment these windows expect: shared opens,
    // deleted rows hidden, four-digit years, locks waited for.
    fw::loadSecureAndRights();
    return true;
}

} // namespace tt::suite
