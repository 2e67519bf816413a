/*
 * Collects the claim numbers already written to a practice's claim files, so that a claim can be
 * looked up by number instead of by reading files again. The scan walks the clearinghouse folders
 * twice, outboxes first and then today's archive, and each file found is cut into records whose
 * numbers go into one of two lists. LoadClaimsInQueue runs that scan for the active practice and
 * copies both lists into cursors that must already be open. Folders and files that cannot be read
 * add nothing, while a missing cursor or a refused row ends the load with an error.
 */
#include "suite/ClaimsInQueue.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/os/FolderListing.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/AppObject.h"
#include "programs/common/SuiteSchema.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace tt::suite {

namespace {

constexpr qsizetype kRecordBytes = 500;
constexpr qsizetype kClaimNumberStart = 20; // characters 21 to 26
constexpr qsizetype kClaimNumberLength = 6;

// Calls take for each record of the file's bytes.
template <typename Take> void forEachRecord(const QByteArray& bytes, Take take)
{
    // A line of 1200 bytes gives records of 500, 500 and 200 bytes. The last line needs no line
    // feed, because the end of the bytes then closes it.
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        qsizetype lineEnd = end;
        if (lineEnd > pos && bytes.at(lineEnd - 1) == '\r')
            --lineEnd;
        // A line longer than a record goes on as the next record.
        qsizetype start = pos;
        // The body runs once even for an empty line, so take also gets empty records and has to
        // cope with them.
        do {
            const qsizetype length = std::min(kRecordBytes, lineEnd - start);
            take(QByteArrayView(bytes).sliced(start, length));
            start += length;
        } while (start < lineEnd);
        pos = end + 1;
    }
}

void readClaimFile(const os::FolderEntry& file, const QString& folderName, ClaimNumbers& into)
{
    ui::current().waitWindow(QStringLiteral("Reading claim file => ") + file.path + QStringLiteral(" ..."));
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    const QString description = folderName + QStringLiteral(" - ") + file.name;
    forEachRecord(bytes, [&](QByteArrayView record) {
        if (!record.startsWith("CA0"))
            return;
        // A record that ends early gives what it has: 23 bytes leave three characters, and 20 or
        // fewer leave an empty number, which add drops.
        const QByteArrayView number =
            record.size() > kClaimNumberStart
                ? record.sliced(kClaimNumberStart,
                                std::min(kClaimNumberLength, record.size() - kClaimNumberStart))
                : QByteArrayView();
        into.add(trimBlanks(QString::fromLatin1(number)), description);
    });
}

QList<os::FolderEntry> filesOf(const QString& folder, const char* pattern)
{
    // archivedClaimsFolder answers with an empty path when there is no Archive folder; stopping
    // here keeps that path from being listed.
    if (folder.isEmpty())
        return {};
    os::ListOptions options;
    options.pattern = QString::fromLatin1(pattern);
    auto files = os::listFolder(folder, options);
    return files ? *files : QList<os::FolderEntry>{};
}

QString archivedClaimsFolder(const QString& clearinghouseFolder)
{
    const QString archive = os::findChildFolder(clearinghouseFolder, QStringLiteral("Archive"));
    return archive.isEmpty() ? QString() : os::findChildFolder(archive, QStringLiteral("Claims"));
}

} // namespace

const QString* ClaimNumbers::find(const QString& claimNum) const
{
    // The index holds positions, not pointers, so it stays right when entries grows. The returned
    // pointer does not: a later add may move the entries, so use it before adding more.
    const auto it = index.constFind(claimNum);
    return it == index.constEnd() ? nullptr : &entries[size_t(*it)].fileDescription;
}

void ClaimNumbers::add(const QString& claimNum, const QString& description)
{
    // The first description wins, which makes the order in which files are read part of the
    // result.
    if (claimNum.isEmpty() || index.contains(claimNum))
        return;
    index.insert(claimNum, qsizetype(entries.size()));
    entries.push_back({claimNum, description});
}

QString claimNumberKey(const QString& claimNum)
{
    // Trimming comes before cutting, so "  12345678" becomes "123456", the width a claim file has
    // room for.
    return trimBlanks(claimNum).left(kClaimNumberLength);
}

ClaimsInQueue scanClaimsInQueue(const QString& claimsRoot, const QDate& today)
{
    ClaimsInQueue result;
    os::ListOptions folderOptions;
    folderOptions.kind = os::EntryKind::Folders;
    folderOptions.withDetails = false;
    auto listed = os::listFolder(claimsRoot, folderOptions);
    const QList<os::FolderEntry> clearinghouses = listed ? *listed : QList<os::FolderEntry>{};

    for (const os::FolderEntry& ch : clearinghouses) {
        const QString outBox = os::findChildFolder(ch.path, QStringLiteral("OutBox"));
        for (const char* pattern : {"*.DEN", "*.MED"}) {
            for (const os::FolderEntry& file : filesOf(outBox, pattern))
                readClaimFile(file, ch.name, result.queue);
        }
    }

    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    for (const os::FolderEntry& ch : clearinghouses) {
        const QString archived = archivedClaimsFolder(ch.path);
        for (const char* pattern : {"*.DEN", "*.MED"}) {
            QList<os::FolderEntry> files = filesOf(archived, pattern);
            files.removeIf([&](const os::FolderEntry& f) { return !f.upperName.contains(day); });
            // Newest first lets the loop below stop at the first file of another day. The stable
            // sort keeps the listing's order between files of equal time, and so which of them
            // gives a number its description.
            std::stable_sort(
                files.begin(), files.end(),
                [](const os::FolderEntry& a, const os::FolderEntry& b) { return a.modified > b.modified; });
            for (const os::FolderEntry& file : files) {
                // The time is turned to local time first, since today is a calendar day and a time
                // near midnight can fall on another date in UTC.
                if (file.modified.toLocalTime().date() != today)
                    break;
                readClaimFile(file, ch.name, result.sentToday);
            }
        }
    }
    ui::current().clearWaitWindow();
    return result;
}

Result<QString> practiceClaimsRoot(int practiceId)
{
    auto folder = practiceFolder(practiceId);
    if (!folder)
        return folder;
    // No separator is added here, so the practice folder's text has to end with one.
    return *folder + QStringLiteral("Claims/");
}

Result<ClaimsInQueue> LoadClaimsInQueue(data::DataSession& session)
{
    const ApplicationObject* app = goApp();
    // Practice 1 stands in when there is no application object or its practice id is not positive.
    const int practiceId = app && app->inActivePracticeId() > 0 ? app->inActivePracticeId() : 1;
    auto root = practiceClaimsRoot(practiceId);
    // A claims root that cannot be determined counts as an empty scan: the call still succeeds and
    // inserts no rows.
    ClaimsInQueue scan = root ? scanClaimsInQueue(*root, os::clock().today()) : ClaimsInQueue{};
    const std::pair<const char*, const ClaimNumbers*> targets[] = {{"crsQueue", &scan.queue},
                                                                   {"crsSentToday", &scan.sentToday}};
    for (const auto& [alias, numbers] : targets) {
        data::WorkArea* cursor = session.workArea(QString::fromLatin1(alias));
        if (!cursor)
            return fail(QStringLiteral("The cursor %1 is not open").arg(QString::fromLatin1(alias)));
        // Rows are only added, never cleared, so filling the same cursors twice would double them.
        // Rows inserted before an error stay.
        for (const ClaimNumbers::Entry& e : numbers->entries) {
            auto row = cursor->insertRow({{QStringLiteral("cClaimNum"), e.claimNum},
                                          {QStringLiteral("cClaimFileName"), e.fileDescription}});
            if (!row)
                return tl::unexpected(row.error());
        }
    }
    return scan;
}

} // namespace tt::suite
