#include "communications/CrashLeftovers.h"

#include "communications/ClaimsFolderTree.h"
#include "communications/TransporterDatabase.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldFile.h"
#include "platform/os/TemporaryFiles.h"
#include "programs/common/Globals.h"
#include "programs/common/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace tt::comm {

Q_LOGGING_CATEGORY(lcLeftovers, "tt.comm.leftovers")

namespace {

void removeTemporariesIn(const QString& folder)
{
    for (const QString& name : os::removeAbandonedTemporaries(folder))
        qCInfo(lcLeftovers).noquote() << "removed" << QDir(folder).filePath(name) << "left by a crash";
}

void removeTemporaries(const QString& claimsRoot)
{
    const QStringList trees = QDir(claimsRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& tree : trees) {
        for (const char* box : {"InBox", "OutBox"})
            removeTemporariesIn(QDir(claimsRoot).filePath(tree + u'/' + QLatin1String(box)));
    }
}

// The Log folder of the clearinghouse last selected, or of the first one; empty when none.
QString logFolder()
{
    auto session = data::DataSession::create();
    if (!session)
        return {};
    auto db = openTransporter(**session);
    if (!db)
        return {};
    auto chInfo = (*session)->openTable(**db, QStringLiteral("ChInfo"));
    if (!chInfo)
        return {};
    const int last = readSetting(keys::LastChSelected, Value(folders().gcIniFileName)).trimmed().toInt();
    auto found = (*chInfo)->Locate(
        [last](const data::RecordView& row) { return int(row.field(u"iChId").number()) == last; });
    if (!found || !*found) {
        if (auto s = (*chInfo)->SetOrder(QStringLiteral("ChId"));
            !s || !(*chInfo)->GoTop() || (*chInfo)->Eof())
            return {};
    }
    auto tree = ClaimsFolderTree::forClearinghouse((*chInfo)->Field(u"cName").text(), QDir::currentPath());
    return tree ? tree->cLogFolder : QString();
}

void settleSessionLogs()
{
    static const QRegularExpression logName(QStringLiteral("^LOG\\d{14}\\.TXT$"));
    const QDir here = QDir::current();
    QStringList logs;
    for (const QString& name : here.entryList(QDir::Files, QDir::Name)) {
        // Only a name that can match is tried against the pattern; most files here are no logs.
        if (name.startsWith(u"LOG") && logName.match(name).hasMatch() &&
            !os::isHeldElsewhere(here.filePath(name)))
            logs << name;
    }
    if (logs.isEmpty())
        return;
    const QString folder = logFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        qCWarning(lcLeftovers) << "no Log folder for the session logs left by a crash:" << logs;
        return;
    }
    for (const QString& name : logs) {
        const QString from = here.filePath(name);
        const QString to = QDir(folder).filePath(name);
        if (!QFile::exists(to)) {
            QFile log(from);
            if (!log.open(QIODevice::ReadOnly))
                continue;
            QByteArray bytes = log.readAll();
            if (!bytes.isEmpty() && !bytes.endsWith('\n'))
                bytes += "\r\n";
            bytes += QString::fromUtf16(kSessionEndedUnexpectedly).toLatin1() + "\r\n";
            if (Status written = os::writeFileAtomically(to, bytes, os::ExistingTarget::Refuse); !written) {
                qCWarning(lcLeftovers).noquote()
                    << "the session log" << from << "stays:" << written.error().message;
                continue;
            }
        }
        if (!QFile::remove(from))
            qCWarning(lcLeftovers).noquote() << "cannot remove" << from;
    }
}

} // namespace

void settleCrashLeftovers()
{
    removeTemporaries(QDir::current().filePath(QStringLiteral("Claims")));
    // The settings files, the window table and the database are written under temporary
    // names beside their own too.
    removeTemporariesIn(QDir::currentPath());
    removeTemporariesIn(QFileInfo(transporterDatabasePath()).absolutePath());
    settleSessionLogs();
}

} // namespace tt::comm
