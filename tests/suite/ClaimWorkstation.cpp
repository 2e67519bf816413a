// A second workstation for the tests: a separate process on the same program folder.
//   ClaimWorkstation batches <program folder> <count>: that many new batches, one after another
//   ClaimWorkstation check <program folder>: checks every claim of ClaimMaster and prints each
//   finding as "<claim number>|<bad data><error text>"
// Its day is the tests' day, 2 January 2026.
#include "TestFormatter.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "programs/common/Globals.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SuiteGlobals.h"
#include "suite/ClaimFileBuilder.h"
#include "suite/checkforerrors.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace tt;

namespace {

// Prints the message to stderr and returns 1, so main can leave with "return fault(...)" and the
// process that started it sees a failing exit code. In check mode this leaves stdout to the
// findings.
int fault(const QString& what)
{
    std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
    return 1;
}

// crsClaims from ClaimMaster, as a claim-sending window builds it: selected and untested,
// the sent date as stored.
Status buildClaims(data::DataSession& session, bool checked)
{
    auto rows = practiceQuery(session, QStringLiteral("SELECT ClaimId, SentDate FROM %1 ORDER BY ClaimId"),
                              {QStringLiteral("ClaimMaster")}, {});
    // Nothing is thrown: a failed query, cursor or insert comes back as the returned status, and
    // the callers in main turn it into a message and exit code 1.
    if (!rows)
        return tl::unexpected(rows.error());
    auto claims = data::CreateCursor(session, QStringLiteral("crsClaims"), suite::claimSelectionFields());
    if (!claims)
        return tl::unexpected(claims.error());
    for (const auto& row : *rows) {
        // ClaimNum is 100000 plus the id, so claim 1 becomes "100001". Only ClaimId, ClaimNum and
        // SentDate differ between the rows; the payer, patient and policy values are the same for
        // each.
        const int id = int(row[0].number());
        // lTested and lPassed both take the caller's flag. The batches run passes true, so its
        // claims count as already tested and passed; the check run passes false, so they are still
        // to be checked.
        auto added = (*claims)->insertRow({{QStringLiteral("lSelected"), true},
                                           {QStringLiteral("lTested"), checked},
                                           {QStringLiteral("lPassed"), checked},
                                           {QStringLiteral("cPrimary_Claim_Type"), "D"},
                                           {QStringLiteral("ClaimId"), id},
                                           {QStringLiteral("ClaimNum"), QString::number(100000 + id)},
                                           {QStringLiteral("SentDate"), row[1]},
                                           {QStringLiteral("iPrimaryChId"), 1},
                                           {QStringLiteral("ProviderId"), 4},
                                           {QStringLiteral("PatientId"), 10},
                                           {QStringLiteral("PriSubId"), 10},
                                           {QStringLiteral("P_InscoId"), 3},
                                           {QStringLiteral("P_PolicyNum"), "123456789"},
                                           {QStringLiteral("Pos"), "1"}});
        if (!added)
            return tl::unexpected(added.error());
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The fixed clock is in force before any folder, session or claim is touched. It is declared
    // ahead of useClock, so it outlives the scope that points to it.
    os::InstantClock clock(QDateTime(QDate(2026, 1, 2), QTime(10, 0, 0), Qt::UTC));
    os::ScopedClock useClock(clock);
    const QStringList args = app.arguments();
    // Element 0 is the program itself, so three elements mean a mode and a folder. The count is
    // optional here: args.value(3) gives an empty string when it is absent, toInt turns that into
    // 0, and no batch is written.
    if (args.size() < 3)
        return fault(QStringLiteral("usage: ClaimWorkstation batches|check <folder> [count]"));
    // The folder globals come first because gcPracPath is built from folders().gcStartupFolder,
    // and both are set before OpenPractice runs.
    setFolders(FolderGlobals::forProgramFolder(args.at(2)));
    QDir::setCurrent(args.at(2));
    suiteGlobals().gcPracPath = folders().gcStartupFolder + QStringLiteral("PRACTICES/");
    auto session = data::DataSession::create();
    if (!session)
        return fault(session.error().message);
    if (auto opened = OpenPractice(**session, 1); !opened)
        return fault(opened.error().message);

    if (args.at(1) == QLatin1String("batches")) {
        if (auto s = buildClaims(**session, true); !s)
            return fault(s.error().message);
        test::TestFormatter::install();
        suite::ClaimFileBuilder builder(**session, QStringLiteral("D"), 0);
        if (auto s = builder.open(); !s)
            return fault(s.error().message);
        const int count = args.value(3).toInt();
        // One open builder and one selection serve all passes, so each batch is asked for with the
        // same claims.
        for (int i = 0; i < count; ++i)
            builder.CreateClaimFile(0);
        return 0;
    }
    if (auto s = buildClaims(**session, false); !s)
        return fault(s.error().message);
    suite::ClaimCheckRun run(**session);
    if (auto s = run.start(); !s)
        return fault(s.error().message);
    if (auto s = run.checkSelected(QStringLiteral("D")); !s)
        return fault(s.error().message);
    // The claim number is kept in crsStatus and the finding in crsErrors, so the two are joined on
    // iClaimId. A claim without findings prints nothing, and without an ORDER BY the order of the
    // lines is not promised.
    auto findings =
        data::SelectValues(**session,
                           QStringLiteral("SELECT s.cClaimNumber, e.cBadData, e.cErrorText FROM crsErrors e "
                                          "JOIN crsStatus s ON s.iClaimId = e.iClaimId"),
                           {});
    if (!findings)
        return fault(findings.error().message);
    // The temporary byte arrays live until the printf call ends, so their constData pointers stay
    // valid for it.
    for (const auto& f : *findings)
        std::printf("%s|%s\n", f[0].text().toUtf8().constData(),
                    (f[1].text() + f[2].text()).toUtf8().constData());
    return 0;
}
