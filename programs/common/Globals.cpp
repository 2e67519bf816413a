#include "programs/common/Globals.h"

#include <QDir>

namespace tt {

namespace {
FolderGlobals& storage()
{
    static FolderGlobals g;
    return g;
}
} // namespace

FolderGlobals FolderGlobals::forProgramFolder(const QString& programFolder, const QString& iniName)
{
    QString root = QDir::cleanPath(QDir(programFolder).absolutePath());
    if (!root.endsWith(u'/'))
        root += u'/';
    FolderGlobals g;
    g.gcStartupFolder = root;
    g.gcAppPath = root;
    g.gcDefaultDataPath = root + QStringLiteral("DATA/");
    g.gcReportPath = root + QStringLiteral("REPORTS/");
    g.gcEligibilityPath = root + QStringLiteral("EREQUEST/");
    g.gcHelpPath = root + QStringLiteral("HELP/");
    g.gcIniFileName = iniName;
    return g;
}

const FolderGlobals& folders()
{
    return storage();
}

void setFolders(const FolderGlobals& globals)
{
    storage() = globals;
}

} // namespace tt
