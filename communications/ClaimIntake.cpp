#include "communications/ClaimIntake.h"

#include "communications/Batches.h"
#include "communications/TavrelTransCore.h"
#include "communications/TransportNames.h"
#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/os/FileCopy.h"
#include "platform/os/FolderListing.h"
#include "platform/ui/UserInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace tt::comm {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString failureEntry(const QString& source, const Error& error)
{
    return source + kCrLf + QStringLiteral("Error: ") + QString::number(error.number) + u' ' +
           QStringLiteral("Line: ") + QString::number(error.line) + u' ' + error.message;
}

bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void showCopying(const QString& source, const QString& target)
{
    ui::current().waitWindow(QStringLiteral("Copying => ") + source + kCrLf + QStringLiteral("to ") + target);
}

// The upper-case names waiting in the OutBox; a claim file never takes one of them.
QSet<QString> waitingNames(const QString& outBox)
{
    QSet<QString> names;
    os::ListOptions options;
    options.order = os::ListOrder::Unsorted;
    if (auto entries = os::listFolder(outBox, options)) {
        for (const os::FolderEntry& e : *entries)
            names.insert(e.upperName);
    }
    return names;
}

// The row of one claim file, with the number its name carries.
Result<qint64> appendBatchRow(data::WorkArea& batches, const QDate& day, int number,
                              const QString& origFileName)
{
    if (auto s = batches.AppendBlank(); !s)
        return tl::unexpected(s.error());
    const data::FieldValues values{{QStringLiteral("dBatchDate"), Value(day)},
                                   {QStringLiteral("nBatchNumber"), Value(number)},
                                   {QStringLiteral("cBatchType"), Value(QStringLiteral("D"))},
                                   {QStringLiteral("cOrigFileName"), Value(origFileName)},
                                   {QStringLiteral("nClaims"), Value(0)},
                                   {QStringLiteral("cStatus"), Value(QStringLiteral("0"))}};
    if (auto s = batches.Replace(values); !s)
        return tl::unexpected(s.error());
    return batches.RecNo();
}

// A copy whose source stays behind is taken back, so that the file is taken in once, at the
// next intake, and not sent twice under two names.
Error undeletedSource(const QString& target, bool takenBack)
{
    return Error::make(
        takenBack ? QStringLiteral("The file cannot be deleted, so its copy %1 was taken "
                                   "back; it is taken in again next time.")
                        .arg(target)
                  : QStringLiteral("The file cannot be deleted, and neither can its copy %1.").arg(target));
}

Status takeClaim(TavrelTransCore& core, const os::FolderEntry& source, const QString& outBox,
                 QSet<QString>& waiting)
{
    data::WorkArea& batches = core.batches();
    const QDate today = os::clock().today();
    const QString customerId = core.siteInfo().Field(u"cCustomerId").text();

    // The write lock is held from reading the day's number until its row is written, so no
    // other workstation takes the same number meanwhile.
    data::WriteStep step(batches.session());
    if (auto s = step.begin(); !s)
        return s;
    auto next = nextBatchNumber(batches, today);
    if (!next)
        return tl::unexpected(next.error());
    int number = *next;
    QString name;
    for (;; ++number) {
        // Upper case throughout, as every name built from a listed one.
        name = claimFileName(customerId, today, batchNumberText(number), source.upperName).toUpper();
        if (!waiting.contains(name))
            break;
    }
    // The customer id comes from outside: the name must stay a plain name in the OutBox.
    const auto checked = os::childPath(outBox, name);
    if (!checked)
        return tl::unexpected(checked.error());
    const QString target = *checked;
    showCopying(source.path, target);
    if (auto copied = os::copyFileComplete(source.path, target, os::ExistingTarget::Refuse); !copied)
        return copied;
    auto recno = appendBatchRow(batches, today, number, source.upperName);
    Status committed = recno ? step.commit() : Status(tl::unexpect, recno.error());
    if (!committed) {
        QFile::remove(target);
        return committed;
    }
    waiting.insert(name);

    if (QFile::remove(source.path))
        return {};
    const bool takenBack = QFile::remove(target);
    if (takenBack) {
        waiting.remove(name);
        // The row no longer stands for a claim file.
        if (auto s = batches.Go(*recno); s)
            (void)batches.Delete();
    }
    return tl::unexpected(undeletedSource(target, takenBack));
}

Status takeImage(const os::FolderEntry& source, const QString& outBox)
{
    const QString target = outBox + source.upperName;
    showCopying(source.path, target);
    if (auto copied = os::copyFileComplete(source.path, target, os::ExistingTarget::Replace); !copied)
        return copied;
    if (QFile::remove(source.path))
        return {};
    return tl::unexpected(undeletedSource(target, QFile::remove(target)));
}

} // namespace

QString ClaimIntake::GetNewBatchNumber()
{
    auto next = nextBatchNumber(m_core.batches(), os::clock().today());
    return next ? batchNumberText(*next) : QString();
}

void ClaimIntake::MoveClaimFiles()
{
    moveFiles(Kind::Claims);
}

void ClaimIntake::MoveXRayFiles()
{
    moveFiles(Kind::Images);
}

void ClaimIntake::moveFiles(Kind kind)
{
    if (!m_core.clearinghouseFound())
        return;
    const QString outBox = m_core.claimsFolders().cOutBoxFolder;
    if (outBox.isEmpty())
        return;
    const QString folder =
        trimBlanks(m_core.siteInfo()
                       .Field(kind == Kind::Claims ? u"cExternal_Claim_Path" : u"cExternal_XRay_Path")
                       .text());
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || sameFolder(folder, outBox))
        return;

    QString errors;
    os::ListOptions options; // files only, no hidden ones, in name order
    auto entries = os::listFolder(folder, options);
    if (!entries) {
        errors += failureEntry(folder, entries.error());
    } else {
        QSet<QString> waiting = kind == Kind::Claims ? waitingNames(outBox) : QSet<QString>();
        for (const os::FolderEntry& entry : *entries) {
            const Status taken =
                kind == Kind::Claims ? takeClaim(m_core, entry, outBox, waiting) : takeImage(entry, outBox);
            if (!taken)
                errors += failureEntry(entry.path, taken.error());
        }
    }
    ui::current().clearWaitWindow();

    if (errors.isEmpty())
        return;
    const QString heading =
        kind == Kind::Claims ? QStringLiteral("The following errors occurred during moving of claim files:")
                             : QStringLiteral("The following errors occurred during moving of X-Ray files:");
    (void)ui::current().messageBox(heading + kCrLf + errors, ui::kButtonsOk + ui::kIconStop,
                                   QStringLiteral("TavrelTran Error"));
}

} // namespace tt::comm
