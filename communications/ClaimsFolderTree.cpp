#include "communications/ClaimsFolderTree.h"

#include "platform/core/Text.h"

#include <QDir>

namespace tt::comm {

QString clearinghouseFolderName(const QString& cName)
{
    QString name = trimBlanks(cName);
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'_';
    }
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    return name;
}

Result<ClaimsFolderTree> ClaimsFolderTree::forClearinghouse(const QString& cName, const QString& baseFolder)
{
    const QString folderName = clearinghouseFolderName(cName);
    if (folderName.isEmpty())
        return fail(
            QStringLiteral("The clearinghouse name \"%1\" cannot name a folder.").arg(trimBlanks(cName)));

    QString base = QDir::cleanPath(QDir(baseFolder).absolutePath());
    if (!base.endsWith(u'/'))
        base += u'/';

    ClaimsFolderTree t;
    t.cClaimsFolder = base + QStringLiteral("Claims/") + folderName + u'/';
    t.cInBoxFolder = t.cClaimsFolder + QStringLiteral("InBox/");
    t.cOutBoxFolder = t.cClaimsFolder + QStringLiteral("OutBox/");
    t.cLogFolder = t.cClaimsFolder + QStringLiteral("Log/");
    t.cArchiveFolder = t.cClaimsFolder + QStringLiteral("Archive/");
    t.cClaimsArchiveFolder = t.cArchiveFolder + QStringLiteral("Claims/");
    t.cConfirmationArchiveFolder = t.cArchiveFolder + QStringLiteral("Confirmation Reports/");
    t.cStatusArchiveFolder = t.cArchiveFolder + QStringLiteral("Status Reports/");
    t.cErrorArchiveFolder = t.cArchiveFolder + QStringLiteral("Error Reports/");
    t.cXRayArchiveFolder = t.cArchiveFolder + QStringLiteral("XRays/");
    return t;
}

Status ClaimsFolderTree::createMissing() const
{
    const QString order[] = {cClaimsFolder,
                             cInBoxFolder,
                             cOutBoxFolder,
                             cClaimsArchiveFolder,
                             cConfirmationArchiveFolder,
                             cStatusArchiveFolder,
                             cErrorArchiveFolder,
                             cLogFolder,
                             cXRayArchiveFolder};
    for (const QString& folder : order) {
        if (QDir(folder).exists())
            continue;
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("Unable to create the folder %1").arg(folder));
    }
    return {};
}

} // namespace tt::comm
