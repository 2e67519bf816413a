#include "suite/ui/std_console_utility.h"

#include "libs/common/ui/SuiteForms.h"
#include "platform/data/DataSession.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SuiteSchema.h"

namespace tt::suite {

bool std_console_utility::opencommon()
{
    return runStep(QStringLiteral("opencommon"), [this] { return OpenCommon(dataSession()); }).has_value();
}

bool std_console_utility::opendentalcommon()
{
    return runStep(QStringLiteral("opendentalcommon"),
                   [this]() -> Result<data::Database*> {
                       const QString path = dentalCommonDatabasePath();
                       if (data::Database* open = dataSession().databaseAt(path))
                           return open;
                       return dataSession().openDatabase(path, dentalCommonSchema(),
                                                         data::OpenOptions{data::ContainerKind::Database,
                                                                           data::OpenAccess::Shared,
                                                                           data::MissingFile::Refuse});
                   })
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
