/*
 * Makes sure an installation has a supervisor who can log in. askFirstSupervisor drives it: it
 * looks for a supervisor in the Users table, and if there is none it prompts, checks and stores in
 * a loop until an entry is stored or the user gives up. Each table access opens a session of its
 * own, so none stays open while the prompt waits.
 */
#include "suite/FirstStart.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "shell/PasswordStore.h"
#include "shell/ShellTables.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace tt::suite {

namespace {

Q_LOGGING_CATEGORY(lcFirstStart, "tt.suite.firststart")

// The Users table of the data folder's Security, in a session of its own.
struct UsersTable
{
    // Owns the work area that users points to, so users is valid only as long as this session
    // lives. Moving the struct is fine, because the session object itself stays where it is.
    std::unique_ptr<data::DataSession> session;
    data::WorkArea* users = nullptr;
};

Result<UsersTable> openUsers(const QString& dataFolder)
{
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto db = shell::openSecurityDatabase(**session, dataFolder);
    if (!db)
        return tl::unexpected(db.error());
    auto users = (*session)->openTable(**db, QStringLiteral("Users"));
    if (!users)
        return tl::unexpected(users.error());
    return UsersTable{std::move(*session), *users};
}

} // namespace

std::optional<QString> supervisorEntryProblem(const SupervisorEntry& entry)
{
    // The pattern tests only the kind of characters; the length is compared separately with
    // kUserIdWidth. "ab12 " passes once trimmed, "ab123" does not.
    static const QRegularExpression idChars(QStringLiteral("^[A-Za-z0-9]+$"));
    const QString id = trimBlanks(entry.userId);
    if (id.isEmpty())
        return QStringLiteral("Please enter the supervisor's user id.");
    if (id.size() > kUserIdWidth || !idChars.match(id).hasMatch())
        return QStringLiteral("A user id is one to four letters or digits.");
    const QString password = trimBlanks(entry.password);
    if (password.isEmpty())
        return QStringLiteral("Please enter a password.");
    if (password.size() > kPasswordWidth)
        return QStringLiteral("A password has at most eight characters.");
    // Letter case is ignored, so "Secret1" and "SECRET1" count as the same password.
    if (password.toUpper() != trimBlanks(entry.confirmation).toUpper())
        return QStringLiteral("The two passwords differ.");
    return std::nullopt;
}

Result<bool> hasSupervisor(const QString& dataFolder)
{
    auto table = openUsers(dataFolder);
    if (!table)
        return tl::unexpected(table.error());
    return table->users->Locate(
        [](const data::RecordView& row) { return row.field(u"Supervisor").logical(); });
}

Status addSupervisor(const QString& dataFolder, const SupervisorEntry& entry)
{
    // Hashing comes first, so a failure here ends the call before the table is opened and no row
    // is written. The entry is not checked again; callers run supervisorEntryProblem beforehand.
    auto hash = shell::hashPassword(entry.password);
    if (!hash)
        return tl::unexpected(hash.error());
    auto table = openUsers(dataFolder);
    if (!table)
        return tl::unexpected(table.error());
    auto added =
        table->users->insertRow({{QStringLiteral("UserId"), Value(trimBlanks(entry.userId).toUpper())},
                                 {QStringLiteral("UserName"), Value(trimBlanks(entry.userName))},
                                 {QStringLiteral("Supervisor"), Value(true)},
                                 {QStringLiteral("Password"), Value(*hash)}});
    if (!added)
        return tl::unexpected(added.error());
    return {};
}

FirstStartOutcome askFirstSupervisor(const QString& dataFolder, const SupervisorPrompt& prompt)
{
    const Result<bool> has = hasSupervisor(dataFolder);
    // Failed is returned only here, when the users cannot be read. Nobody is prompted then, since
    // a supervisor may well exist.
    if (!has) {
        qCWarning(lcFirstStart) << "cannot read the users:" << has.error().message;
        return FirstStartOutcome::Failed;
    }
    if (*has)
        return FirstStartOutcome::NothingToDo;
    // Empty for the first prompt; afterwards it tells why the last entry was turned down.
    QString problem;
    for (;;) {
        const std::optional<SupervisorEntry> entry = prompt(problem);
        if (!entry)
            return FirstStartOutcome::GivenUp;
        if (auto wrong = supervisorEntryProblem(*entry)) {
            problem = *wrong;
            continue;
        }
        // A failed store does not end the loop: the user sees the error and can try again or give
        // up.
        if (Status added = addSupervisor(dataFolder, *entry); !added) {
            qCWarning(lcFirstStart) << "cannot store the supervisor:" << added.error().message;
            problem = QStringLiteral("The supervisor could not be stored: ") + added.error().message;
            continue;
        }
        return FirstStartOutcome::SupervisorAdded;
    }
}

} // namespace tt::suite
