#include "communications/ClaimIntake.h"

#include "communications/Batches.h"
#include "communications/TavrelTransCore.h"
#include "communications/TransportNames.h"
#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/os/FileCopy.h"
#include "platform/os/FolderListing.h"
#include "platform/os/HeldFile.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace tt::comm {

Q_LOGGING_CATEGORY(lcIntake, "tt.comm.intake")

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPrivateMark = QStringLiteral(".tt-intake-");

// "Error: <number> Line: <line>" only where the failure has them.
QString failureEntry(const QString& source, const Error& error)
{
    QString where;
    if (error.number != 0 || error.line != 0)
        where = QStringLiteral("Error: %1 Line: %2 ").arg(error.number).arg(error.line);
    return source + kCrLf + where + error.message;
}

void showCopying(const QString& source, const QString& target)
{
    ui::current().waitWindow(QStringLiteral("Copying => ") + source + kCrLf + QStringLiteral("to ") + target);
}

// The upper-case names waiting in the OutBox; nothing taken in takes one of them.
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

// Any entry of that name, a dangling link too.
bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Whether a holds the bytes of b: all of them, or (Start) the first ones.
enum class Match { Whole, Start };

bool sameBytes(const QString& a, const QString& b, Match match = Match::Whole)
{
    QFile fa(a);
    QFile fb(b);
    if ((match == Match::Whole ? fa.size() != fb.size() : fa.size() > fb.size()) ||
        !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 256 * 1024;
    for (;;) {
        const QByteArray x = fa.read(kChunk);
        if (x.isEmpty())
            return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError &&
                   (match == Match::Start || fb.atEnd());
        if (x != fb.read(x.size()))
            return false;
    }
}

// The private name a file takes in its own folder while it is taken in: "." + its name +
// ".tt-intake-" + "D" YYYYMMDD "N" number for a claim (the day and batch it is given, which
// tell after a crash whether its row was written), "I" + random letters for an image.
struct PrivateName
{
    QString original;
    bool claim = false;
    QDate day;
    int number = 0;
};

QString privateClaimName(const QString& original, const QDate& day, int number)
{
    return u'.' + original + kPrivateMark + u'D' + day.toString(QStringLiteral("yyyyMMdd")) + u'N' +
           QString::number(number);
}

QString privateImageName(const QString& original)
{
    return u'.' + original + kPrivateMark + u'I' +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

std::optional<PrivateName> parsePrivateName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(.+)\\.tt-intake-(?:D(\\d{8})N(\\d{1,5})|I[0-9a-z]{1,16})$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    PrivateName p{m.captured(1), m.hasCaptured(2), {}, 0};
    if (p.claim) {
        p.day = QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd"));
        p.number = m.captured(3).toInt();
        if (!p.day.isValid())
            return std::nullopt;
    }
    return p;
}

// True for "NAME_<n>.EXT" of "NAME.EXT".
bool isCounterNameOf(const QString& name, const QString& base)
{
    const qsizetype dot = base.lastIndexOf(u'.');
    const QString stem = dot < 0 ? base : base.left(dot);
    const QString ext = dot < 0 ? QString() : base.mid(dot);
    if (!name.startsWith(stem + u'_') || !name.endsWith(ext) || name.size() <= stem.size() + 1 + ext.size())
        return false;
    const QString counter = name.mid(stem.size() + 1, name.size() - stem.size() - 1 - ext.size());
    return std::all_of(counter.cbegin(), counter.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A file on its way into the OutBox.
struct Source
{
    QString shownPath;         // the path the user knows it by
    QString original;          // the name the practice gave it
    QByteArray nativeOriginal; // where it was dropped, to give it back its name
    QString privatePath;       // where it is while it is taken in
};

// One run of the intake over one external folder.
class IntakeRun
{
public:
    IntakeRun(TavrelTransCore& core, QString folder, QString outBox)
        : m_core(core), m_folder(std::move(folder)), m_outBox(std::move(outBox)),
          m_waiting(waitingNames(m_outBox))
    {}

    // Private files a crash left first, then the files dropped since.
    void takeAll(const QList<os::FolderItem>& items, bool claims)
    {
        for (const os::FolderItem& item : items) {
            if (item.kind != os::FolderItem::Kind::File || !item.entry.name.startsWith(u'.'))
                continue;
            if (const auto p = parsePrivateName(item.entry.name))
                note(QDir(m_folder).filePath(p->original),
                     p->claim ? settleClaim(item, *p) : settleImage(item, *p));
        }
        for (const os::FolderItem& item : items) {
            // Hidden files and subfolders are not the practice's drops.
            if (item.entry.name.startsWith(u'.') || item.kind == os::FolderItem::Kind::Folder)
                continue;
            if (item.kind == os::FolderItem::Kind::Link) {
                note(item.entry.path,
                     fail(QStringLiteral("It is a symbolic link, not a file, and is not taken in.")));
                continue;
            }
            if (item.kind == os::FolderItem::Kind::Other) {
                note(item.entry.path, fail(QStringLiteral("It is not a regular file and is not taken in.")));
                continue;
            }
            os::HeldFile held = os::HeldFile::open(item.nativePath);
            if (!usable(held, item.entry.path))
                continue;
            Source source{item.entry.path, item.entry.name, item.nativePath, {}};
            note(item.entry.path, claims ? takeClaim(source, held) : takeImage(source, held));
        }
    }

    const QStringList& errors() const { return m_errors; }

private:
    void note(const QString& path, const Status& status)
    {
        if (!status)
            m_errors << failureEntry(path, status.error());
    }

    // A file another workstation is taking in, or that went meanwhile, is not ours to take.
    bool usable(const os::HeldFile& held, const QString& path)
    {
        switch (held.state()) {
        case os::HeldFile::State::Held:
            return true;
        case os::HeldFile::State::Failed:
            note(path, fail(QStringLiteral("It cannot be opened: %1").arg(held.error())));
            return false;
        case os::HeldFile::State::HeldElsewhere:
        case os::HeldFile::State::Missing:
        case os::HeldFile::State::NotAFile:
            break;
        }
        return false;
    }

    // Renames the dropped file to its private name (unless it has it already).
    Status enterPrivate(Source& source, const QByteArray& currentNative, const QString& privatePath)
    {
        const QByteArray target = QFile::encodeName(privatePath);
        // Both in the folder of the run: the same name is the same file.
        const QByteArray currentName = currentNative.mid(currentNative.lastIndexOf('/') + 1);
        if (currentName != target.mid(target.lastIndexOf('/') + 1)) {
            if (auto moved = os::moveIntoPlace(currentNative, target, os::ExistingTarget::Refuse); !moved)
                return fail(QStringLiteral("It cannot be renamed in its folder, so it is not taken in: %1")
                                .arg(moved.error().message));
        }
        source.privatePath = privatePath;
        return {};
    }

    // Gives the file its own name again; when the practice has made a new file of that name
    // meanwhile, it keeps its private name and the next run settles it.
    static void putBack(const Source& source)
    {
        if (!os::moveIntoPlace(QFile::encodeName(source.privatePath), source.nativeOriginal,
                               os::ExistingTarget::Refuse))
            qCInfo(lcIntake).noquote()
                << source.privatePath << "keeps its private name until the next intake";
    }

    // The copy is complete and recorded: the private file goes, unless it may still change.
    // Taking the copy back, its row goes first, under the write lock: a row that stays keeps
    // its copy, and the next run takes both back (settleRecorded); a copy that stays without
    // its row goes at the next run too (settleClaim). A row whose copy is gone would tell the
    // next run that the claim was sent, and the private file would be deleted.
    Status finish(const Source& source, const os::HeldFile& held, const QString& target, const QString& name,
                  const std::function<Status()>& takeBackRow)
    {
        auto takeBack = [&]() {
            if (auto s = takeBackRow(); !s) {
                qCWarning(lcIntake).noquote()
                    << "The row of" << target << "cannot be taken back:" << s.error().message;
                return false;
            }
            if (!QFile::remove(target))
                return false;
            m_waiting.remove(name);
            return true;
        };
        // A writer that opened the file before it was renamed may still add to it, even after
        // it is deleted: while another process has it open, or once it grew, it keeps its
        // private name and is taken in whole next time. Nobody opens it anew by that name, so
        // once nobody has it open, a size equal to the copy's proves the copy whole.
        const Result<bool> openElsewhere = held.openElsewhere();
        if (!openElsewhere || *openElsewhere || held.size() != QFileInfo(target).size()) {
            if (!takeBack())
                return fail(
                    QStringLiteral("The file may have changed after it was copied to %1, and that copy "
                                   "cannot be taken back now; it is tried again next time.")
                        .arg(target));
            if (!openElsewhere)
                return fail(
                    QStringLiteral("It cannot be told whether the file is still being written, so its "
                                   "copy was taken back; it is taken in again next time. %1")
                        .arg(openElsewhere.error().message));
            qCInfo(lcIntake).noquote() << source.shownPath << "was still being written; taken in next time";
            return {};
        }
        const Status removed = os::removeIfPresent(source.privatePath);
        if (removed)
            return {};
        const bool takenBack = takeBack();
        if (takenBack)
            putBack(source);
        return fail(
            takenBack
                ? QStringLiteral("The file cannot be deleted, so its copy %1 was taken "
                                 "back; it is taken in again next time.")
                      .arg(target)
                : QStringLiteral("The file cannot be deleted, and neither can its copy %1.").arg(target));
    }

    // A failed copy: a file still growing is taken in next time from its private name;
    // otherwise it gets its name back and the failure is reported.
    Status copyFailed(const Source& source, const os::HeldFile& held, qint64 sizeBefore, const Error& error)
    {
        if (held.size() != sizeBefore) {
            qCInfo(lcIntake).noquote() << source.shownPath << "was still being written; taken in next time";
            return {};
        }
        putBack(source);
        return tl::unexpected(error);
    }

    Status takeClaim(Source& source, const os::HeldFile& held)
    {
        return takeClaimFrom(source, held, source.nativeOriginal);
    }

    Status takeClaimFrom(Source& source, const os::HeldFile& held, const QByteArray& currentNative)
    {
        data::WorkArea& batches = m_core.batches();
        const QDate today = os::clock().today();
        const QString customerId = m_core.siteInfo().Field(u"cCustomerId").text();
        const QString origFileName = source.original.toUpper();

        // The write lock is held from reading the day's number until its row is written, so
        // no other workstation takes the same number meanwhile.
        data::WriteStep step(batches.session());
        if (auto s = step.begin(); !s)
            return s;
        auto next = nextBatchNumber(batches, today);
        if (!next)
            return tl::unexpected(next.error());
        int number = *next;
        QString name;
        QString privatePath;
        const QByteArray currentName = currentNative.mid(currentNative.lastIndexOf('/') + 1);
        for (;; ++number) {
            // Upper case throughout, as every name built from a listed one.
            name = claimFileName(customerId, today, batchNumberText(number), origFileName).toUpper();
            if (m_waiting.contains(name))
                continue;
            // A number can be the day's next and still be taken: another file of this name
            // holds it as its private name while its row is not written yet, or was taken back
            // when the file grew. Under the write lock nobody else picks a name meanwhile.
            const QString privateName = privateClaimName(source.original, today, number);
            privatePath = QDir(m_folder).filePath(privateName);
            if (QFile::encodeName(privateName) == currentName || !pathTaken(privatePath))
                break;
        }
        // The customer id comes from outside: the name must stay a plain name in the OutBox.
        const auto checked = os::childPath(m_outBox, name);
        if (!checked)
            return tl::unexpected(checked.error());
        const QString target = *checked;
        if (auto s = enterPrivate(source, currentNative, privatePath); !s)
            return s;

        showCopying(source.shownPath, target);
        const qint64 sizeBefore = held.size();
        if (auto copied = os::copyFileComplete(source.privatePath, target, os::ExistingTarget::Refuse);
            !copied)
            return copyFailed(source, held, sizeBefore, copied.error());
        auto recno = appendBatchRow(batches, today, number, origFileName);
        const Status committed = recno ? step.commit() : Status(tl::unexpect, recno.error());
        if (!committed) {
            QFile::remove(target);
            putBack(source);
            return committed;
        }
        m_waiting.insert(name);
        return finish(source, held, target, name,
                      [&batches, rec = *recno]() { return deleteBatchRow(batches, rec); });
    }

    Status takeImage(Source& source, const os::HeldFile& held)
    {
        return takeImageFrom(source, held, source.nativeOriginal);
    }

    Status takeImageFrom(Source& source, const os::HeldFile& held, const QByteArray& currentNative)
    {
        if (source.privatePath.isEmpty()) {
            if (auto s = enterPrivate(source, currentNative,
                                      QDir(m_folder).filePath(privateImageName(source.original)));
                !s)
                return s;
        }
        const QString own = source.original.toUpper();
        const qint64 sizeBefore = held.size();
        QString name;
        QString target;
        for (int counter = 1;; ++counter) {
            name = counter == 1 ? own : nameWithCounter(own, counter);
            if (m_waiting.contains(name))
                continue;
            target = QDir(m_outBox).filePath(name);
            showCopying(source.shownPath, target);
            const Status copied =
                os::copyFileComplete(source.privatePath, target, os::ExistingTarget::Refuse);
            if (copied)
                break;
            // Another workstation put a file of that name there meanwhile: the next counter.
            if (QFileInfo::exists(target) && counter < 10000) {
                m_waiting.insert(name);
                continue;
            }
            return copyFailed(source, held, sizeBefore, copied.error());
        }
        m_waiting.insert(name);
        return finish(source, held, target, name, [] { return Status(); });
    }

    // A claim's private file left by a crash or by a take-back that failed: settled by its
    // row (settleRecorded); without one, taken in as usual once a copy of it without a row is
    // gone.
    Status settleClaim(const os::FolderItem& item, const PrivateName& p)
    {
        os::HeldFile held = os::HeldFile::open(item.nativePath);
        if (held.state() != os::HeldFile::State::Held)
            return {}; // another workstation is taking it in right now
        if (held.links() > 1)
            return os::removeIfPresent(item.entry.path); // still under its own name too
        const QString origFileName = p.original.toUpper();
        auto row = findBatchRow(m_core.batches(), p.day, p.number, origFileName);
        if (!row)
            return tl::unexpected(row.error());
        if (*row && (*row)->sameFile)
            return settleRecorded(item, p, held, (*row)->recno);

        // Its copy from before a crash, or from a take-back cut short, holds the file's bytes or,
        // when the file grew since, their start. While another file's row holds the number, only
        // a copy of the very same bytes is surely this file's.
        const QString copyName = p.day.toString(QStringLiteral("yyyyMMdd")) + batchNumberText(p.number) +
                                 u'_' + extensionOf(origFileName).toUpper() + QStringLiteral(".DEN");
        const Match match = *row ? Match::Whole : Match::Start;
        for (const QString& waiting : QSet<QString>(m_waiting)) {
            const QString path = QDir(m_outBox).filePath(waiting);
            if (!waiting.endsWith(copyName) || !sameBytes(path, item.entry.path, match))
                continue;
            // Taken in again beside it, the claim would be sent twice.
            if (!QFile::remove(path))
                return fail(QStringLiteral("Its copy %1 from an earlier intake cannot be removed, so it is "
                                           "not taken in again yet.")
                                .arg(path));
            m_waiting.remove(waiting);
        }
        Source source{QDir(m_folder).filePath(p.original),
                      p.original,
                      QFile::encodeName(QDir(m_folder).filePath(p.original)),
                      {}};
        return takeClaimFrom(source, held, item.nativePath);
    }

    // Its row was written, so its copy was in the OutBox by then. Once the copy has gone (it
    // was sent), the file goes. While it waits there still, the file gets the last check of
    // the run that was cut short or could not take the copy back: one still open elsewhere,
    // or changed since, is taken back with its row now and taken in whole next time.
    Status settleRecorded(const os::FolderItem& item, const PrivateName& p, const os::HeldFile& held,
                          qint64 recno)
    {
        const QString origFileName = p.original.toUpper();
        const QString name = claimFileName(m_core.siteInfo().Field(u"cCustomerId").text(), p.day,
                                           batchNumberText(p.number), origFileName)
                                 .toUpper();
        // A listed name: a plain name in the OutBox.
        if (!m_waiting.contains(name))
            return os::removeIfPresent(item.entry.path);
        const Source source{QDir(m_folder).filePath(p.original), p.original,
                            QFile::encodeName(QDir(m_folder).filePath(p.original)), item.entry.path};
        data::WorkArea& batches = m_core.batches();
        return finish(source, held, QDir(m_outBox).filePath(name), name,
                      [&batches, recno]() { return deleteBatchRow(batches, recno); });
    }

    // An image's private file left by a crash: deleted when the OutBox holds its copy, else
    // taken in as usual.
    Status settleImage(const os::FolderItem& item, const PrivateName& p)
    {
        os::HeldFile held = os::HeldFile::open(item.nativePath);
        if (held.state() != os::HeldFile::State::Held)
            return {};
        if (held.links() > 1)
            return os::removeIfPresent(item.entry.path);
        const QString own = p.original.toUpper();
        for (const QString& waiting : m_waiting) {
            if ((waiting == own || isCounterNameOf(waiting, own)) &&
                sameBytes(QDir(m_outBox).filePath(waiting), item.entry.path))
                return os::removeIfPresent(item.entry.path);
        }
        Source source{QDir(m_folder).filePath(p.original), p.original,
                      QFile::encodeName(QDir(m_folder).filePath(p.original)), item.entry.path};
        return takeImageFrom(source, held, item.nativePath);
    }

    // The row of one claim file, with the number its name carries.
    static Result<qint64> appendBatchRow(data::WorkArea& batches, const QDate& day, int number,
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

    TavrelTransCore& m_core;
    QString m_folder;
    QString m_outBox;
    QSet<QString> m_waiting;
    QStringList m_errors;
};

} // namespace

QString intakeFolderRefusal(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    auto is = [&canonical](const QString& other) {
        const QString c = other.isEmpty() ? QString() : QFileInfo(other).canonicalFilePath();
        return !c.isEmpty() && c == canonical;
    };
    if (is(folders().gcStartupFolder))
        return QStringLiteral("it is the program folder");
    if (is(folders().gcDefaultDataPath))
        return QStringLiteral("it is the program's data folder");
    const QString claims = QFileInfo(QDir::current().filePath(QStringLiteral("Claims"))).canonicalFilePath();
    if (!claims.isEmpty() && (canonical == claims || canonical.startsWith(claims + u'/')))
        return QStringLiteral("it is a folder of the program's claims tree");
    return {};
}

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
    const bool claims = kind == Kind::Claims;
    const QString folder =
        trimBlanks(m_core.siteInfo().Field(claims ? u"cExternal_Claim_Path" : u"cExternal_XRay_Path").text());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    if (const QString refusal = intakeFolderRefusal(folder); !refusal.isEmpty()) {
        const QString key = (claims ? u'C' : u'X') + QFileInfo(folder).canonicalFilePath();
        if (!m_core.intakeRefusalsShown.contains(key)) {
            m_core.intakeRefusalsShown.insert(key);
            (void)ui::current().messageBox(
                (claims ? QStringLiteral("Claim files are not taken in from %1: %2.")
                        : QStringLiteral("X-Ray files are not taken in from %1: %2."))
                    .arg(QDir::toNativeSeparators(folder), refusal),
                ui::kButtonsOk + ui::kIconExclamation, QStringLiteral("TavrelTran Alert!"));
        }
        return;
    }

    QStringList errors;
    if (auto items = os::listFolderItems(folder); !items) {
        errors << failureEntry(folder, items.error());
    } else {
        IntakeRun run(m_core, folder, outBox);
        run.takeAll(*items, claims);
        errors = run.errors();
    }
    ui::current().clearWaitWindow();

    if (errors.isEmpty())
        return;
    const QString heading =
        claims ? QStringLiteral("The following errors occurred during moving of claim files:")
               : QStringLiteral("The following errors occurred during moving of X-Ray files:");
    (void)ui::current().messageBox(heading + kCrLf + errors.join(kCrLf), ui::kButtonsOk + ui::kIconStop,
                                   QStringLiteral("TavrelTran Error"));
}

} // namespace tt::comm
