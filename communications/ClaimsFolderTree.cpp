/*
 * Works out the full paths of one clearinghouse's folders below a base folder's Claims folder and,
 * as a separate step, creates the ones that are missing. The name is first made fit to be a single
 * folder name, then each path is built from its parent's finished path. Building the paths only
 * looks at the disk for existing spellings, so createMissing must run before the folders can be
 * relied on.
 */
#include "communications/ClaimsFolderTree.h"

#include "platform/core/Text.h"
#include "platform/os/FolderListing.h"

#include <QDir>

namespace tt::comm {

namespace {

// The folder of that name under the parent: an existing one whose name differs only in
// case is the same folder (the suite's claim file builder makes the tree the transporter
// uses when it runs from the practice folder, with the clearinghouse's name as the
// practice's data spells it).
QString childFolder(const QString& parent, const QString& name)
{
    // The closing separator lets the result serve as the parent of the next call, where the name
    // is simply appended.
    const QString found = os::findChildFolder(parent, name);
    return (found.isEmpty() ? parent + name : found) + u'/';
}

} // namespace

QString clearinghouseFolderName(const QString& cName)
{
    QString name = trimBlanks(cName);
    // For example "../x" becomes ".._x", one plain folder. With every separator gone, only a whole
    // name of "." or ".." could still point elsewhere, which the test below catches.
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

    // cleanPath drops a trailing separator except on the root, so one is added only when absent
    // and "/" does not become "//".
    QString base = QDir::cleanPath(QDir(baseFolder).absolutePath());
    if (!base.endsWith(u'/'))
        base += u'/';

    ClaimsFolderTree t;
    // Parents are set before their children: the archive subfolders need cArchiveFolder, which
    // needs cClaimsFolder.
    t.cClaimsFolder = childFolder(childFolder(base, QStringLiteral("Claims")), folderName);
    t.cInBoxFolder = childFolder(t.cClaimsFolder, QStringLiteral("InBox"));
    t.cOutBoxFolder = childFolder(t.cClaimsFolder, QStringLiteral("OutBox"));
    t.cLogFolder = childFolder(t.cClaimsFolder, QStringLiteral("Log"));
    t.cArchiveFolder = childFolder(t.cClaimsFolder, QStringLiteral("Archive"));
    t.cClaimsArchiveFolder = childFolder(t.cArchiveFolder, QStringLiteral("Claims"));
    t.cConfirmationArchiveFolder = childFolder(t.cArchiveFolder, QStringLiteral("Confirmation Reports"));
    t.cStatusArchiveFolder = childFolder(t.cArchiveFolder, QStringLiteral("Status Reports"));
    t.cErrorArchiveFolder = childFolder(t.cArchiveFolder, QStringLiteral("Error Reports"));
    t.cXRayArchiveFolder = childFolder(t.cArchiveFolder, QStringLiteral("XRays"));
    return t;
}

Status ClaimsFolderTree::createMissing() const
{
    // cArchiveFolder has no entry of its own: mkpath creates missing parents, so it comes with
    // cClaimsArchiveFolder. The first failure ends the run, and folders made before it stay.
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
