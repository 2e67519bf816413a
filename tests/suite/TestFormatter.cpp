/*
 * Registers a small claim formatter that tests can watch and interrupt. Each call counts itself,
 * appends a header to the work file, gives the midway() hook its chance to stop, and then scans
 * the selected claims for matching records. The hook and the counter are shared by the whole
 * process, so uninstall() clears them for the next test.
 */
#include "TestFormatter.h"

#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"

#include <QFile>

namespace tt::test {

std::function<bool(const suite::ClaimFormatterCall&)>& TestFormatter::midway()
{
    static std::function<bool(const suite::ClaimFormatterCall&)> hook;
    return hook;
}

int& TestFormatter::runs()
{
    static int count = 0;
    return count;
}

void TestFormatter::install()
{
    suite::claimFormatters().registerFormatter(
        QStringLiteral("TESTFMT"), [](const suite::ClaimFormatterCall& call) -> Status {
            // Counted before anything can fail, so runs that end in an error count too.
            ++runs();
            QFile work(call.workFilePath);
            if (!work.open(QIODevice::Append))
                return fail(QStringLiteral("Cannot open the work file"));
            work.write("HDR " + call.claimType.value_or(QStringLiteral("?")).toLatin1() + "\r\n");
            // Flushed so that the hook finds the header already in the file.
            work.flush();
            if (midway() && !midway()(call))
                return fail(QStringLiteral("The test formatter stopped half way."));
            data::WorkArea* claims = call.session.workArea(u"crsClaims");
            if (!claims || call.session.selected() != claims)
                return fail(QStringLiteral("crsClaims is not selected"));
            // Without a claim type the rows are matched as "D", though the header shows "?".
            const QString type = call.claimType.value_or(QStringLiteral("D"));
            auto scanned = claims->Scan([&](const data::RecordView& row) {
                const bool secondary = row.field(u"lSend_Secondary").logical();
                const QString own =
                    row.field(secondary ? u"cSecondary_Claim_Type" : u"cPrimary_Claim_Type").text();
                // "CA0" and 17 dots fill 20 characters, so the claim number starts at character
                // 21. A number such as "42" is padded to six; a longer one isn't cut and would
                // push "END" to the right.
                if (row.field(u"lSelected").logical() && row.field(u"lPassed").logical() && own == type)
                    work.write("CA0" + QByteArray(17, '.') +
                               row.field(u"ClaimNum").text().toLatin1().leftJustified(6, ' ') + "END\r\n");
            });
            if (!scanned)
                return tl::unexpected(scanned.error());
            return {};
        });
}

void TestFormatter::uninstall()
{
    suite::claimFormatters().unregister(QStringLiteral("TESTFMT"));
    midway() = {};
    runs() = 0;
}

} // namespace tt::test
