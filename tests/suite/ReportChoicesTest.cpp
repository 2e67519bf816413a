/*
 * Checks the choice lists and helpers behind the report windows: locations and patient contracts
 * read from tables, the text for a contract's codes, the lookup of layouts by name, and the
 * printed time. The list tests add rows through the fixture, call one function and compare its
 * rows flattened to strings, so order and content are checked together. The layout test needs no
 * rows, but registers its layout in a process-wide registry, which it clears before and after use.
 */
#include "suite/ReportChoices.h"

#include "platform/ui/PrintJob.h"
#include "suite/ReportLayouts.h"
#include "tests/programs/common/SuiteDataFixture.h"

#include <gtest/gtest.h>

namespace tt::test {
namespace {

using suite::ContractChoice;
using suite::LocationChoice;

class ReportChoices : public SuiteDataFixture
{
protected:
    void addLocation(int id, const char* name)
    {
        addRow(QStringLiteral("Locations"), {{QStringLiteral("iLocationId"), Value(double(id))},
                                             {QStringLiteral("cName"), Value(QString::fromLatin1(name))}});
    }
    // The id doubles as the day of January 2025, so it must lie between 1 and 31 for the date to
    // be valid: id 2 is dated 2025-01-02, which the contract test reads back.
    void addContract(int id, int patient, const char* description, const char* status, const char* type)
    {
        addRow(QStringLiteral("Contracts"),
               {{QStringLiteral("iContractId"), Value(double(id))},
                {QStringLiteral("iPatientId"), Value(double(patient))},
                {QStringLiteral("cDescription"), Value(QString::fromLatin1(description))},
                {QStringLiteral("cStatus"), Value(QString::fromLatin1(status))},
                {QStringLiteral("cContractType"), Value(QString::fromLatin1(type))},
                {QStringLiteral("dContractDate"), Value(QDate(2025, 1, id))}});
    }
    // Puts a row as "NAME:id", so that one list comparison covers order, names and ids and a
    // failure prints readably.
    static QStringList names(const std::vector<LocationChoice>& rows)
    {
        QStringList out;
        for (const LocationChoice& r : rows)
            out << QStringLiteral("%1:%2").arg(r.cName).arg(r.iLocationId);
        return out;
    }
};

TEST_F(ReportChoices, LocationsAroundAllAndTheMainOffice)
{
    // No locations at all.
    auto none = suite::locationChoices(*m_session, true);
    ASSERT_OK(none);
    // Both rows exist although the table is empty. Passing true is what adds the row for all
    // locations, with id 0.
    EXPECT_EQ(names(*none),
              (QStringList{QStringLiteral("ALL LOCATIONS:0"), QStringLiteral("MAIN OFFICE:1")}));
    // The result is a row index, not an id: id 1 stands at row 1. An id with no row and an empty
    // setting both fall back to row 0.
    EXPECT_EQ(suite::defaultLocationRow(*none, QStringLiteral("1")), 1);
    EXPECT_EQ(suite::defaultLocationRow(*none, QStringLiteral("7")), 0);
    EXPECT_EQ(suite::defaultLocationRow(*none, QString()), 0);

    // The higher id goes in first, so the expected order below cannot come from the order of
    // insertion.
    addLocation(3, "NORTH");
    addLocation(1, "DOWNTOWN");
    auto some = suite::locationChoices(*m_session, false);
    ASSERT_OK(some);
    // A location with id 1 comes before the main office.
    EXPECT_EQ(names(*some), (QStringList{QStringLiteral("DOWNTOWN:1"), QStringLiteral("MAIN OFFICE:1"),
                                         QStringLiteral("NORTH:3")}));
    // Blanks around the stored setting are ignored, and id 3 is at index 2.
    EXPECT_EQ(suite::defaultLocationRow(*some, QStringLiteral(" 3 ")), 2);
    // Two rows carry id 1 here, DOWNTOWN and the main office; the first match wins.
    EXPECT_EQ(suite::defaultLocationRow(*some, QStringLiteral("1")), 0);
}

TEST_F(ReportChoices, ContractsStartWithNoneAndReadTheirCodes)
{
    auto empty = suite::patientContracts(*m_session, 5);
    ASSERT_OK(empty);
    // This has to stop the test on a wrong size, because front() on an empty vector is undefined.
    ASSERT_EQ(empty->size(), 1u);
    EXPECT_EQ(empty->front().cDescription, QStringLiteral("NONE"));
    EXPECT_EQ(empty->front().iContractId, 0);
    EXPECT_FALSE(empty->front().dContractDate);

    // The ids go in as 9, 4, 6, 2 and are expected back as 2, 4, 9 after the NONE row. Contract 6
    // belongs to patient 7 and must be left out.
    addContract(9, 5, "BRACES", "5", "P");
    addContract(4, 5, "CROWN", "5", "I");
    addContract(6, 7, "OTHER PATIENT", "1", "A");
    addContract(2, 5, "CLEANING", "2", "A");
    auto rows = suite::patientContracts(*m_session, 5);
    ASSERT_OK(rows);
    QStringList seen;
    for (const ContractChoice& c : *rows)
        seen << QStringLiteral("%1 %2 [%3] [%4]")
                    .arg(c.iContractId)
                    .arg(c.cDescription, c.cStatusDesc, c.cIType);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("0 NONE [] []"), QStringLiteral("2 CLEANING [ACTIVE] [PATIENT]"),
                           QStringLiteral("4 CROWN [PAYMENT COMPLETE] [INSURANCE]"),
                           QStringLiteral("9 BRACES [PAID IN FULL] [INSURANCE]")}));
    EXPECT_EQ(rows->at(1).dContractDate, QDate(2025, 1, 2));

    // The pairs not covered by the rows above. An unknown status such as 6, or an empty one, gives
    // an empty text rather than an error.
    const std::vector<std::tuple<const char*, const char*, const char*>> codes = {{"1", "", "PENDING"},
                                                                                  {"3", "A", "SUSPENDED"},
                                                                                  {"4", "P", "CANCELLED"},
                                                                                  {"6", "P", ""},
                                                                                  {"", "A", ""}};
    for (const auto& [status, type, text] : codes)
        EXPECT_EQ(suite::contractStatusText(QString::fromLatin1(status), QString::fromLatin1(type)),
                  QString::fromLatin1(text));
}

// Carries the report title out as its document name, which lets the test see that the layout was
// called with the values it was given. Rendering draws nothing and reports success.
class NamedJob : public ui::PrintJob
{
public:
    explicit NamedJob(QString name) : m_name(std::move(name)) {}
    QString documentName() const override { return m_name; }
    Status render(ui::PrintSurface&) const override { return {}; }

private:
    QString m_name;
};

TEST(ReportLayouts, FoundByTheLayoutFilesBaseName)
{
    suite::clearReportLayouts();
    suite::registerReportLayout(
        QStringLiteral("Aging"),
        [](const suite::ReportValues& v, data::DataSession&) -> Result<std::unique_ptr<ui::PrintJob>> {
            return std::make_unique<NamedJob>(v.lcReportTitle);
        });
    // Case, folder, either kind of slash, the .frx extension and outer blanks do not count:
    // "REPORTS\\Aging.FRX" comes down to the registered "Aging".
    for (const char* name : {"AGING", "aging.frx", "REPORTS\\Aging.FRX", "/reports/AGING.frx", " Aging "})
        EXPECT_TRUE(suite::reportLayout(QString::fromLatin1(name))) << name;
    // The whole base name must match, so AGINGS fails, and "AGING\\X.FRX" is looked up as X
    // because its folder is dropped.
    for (const char* name : {"", "AGINGS", "AGING\\X.FRX"})
        EXPECT_FALSE(suite::reportLayout(QString::fromLatin1(name))) << name;

    auto session = data::DataSession::create();
    ASSERT_OK(session);
    auto job = (*suite::reportLayout(QStringLiteral("aging")))({.lcReportTitle = QStringLiteral("Aging Report"), .lcSubTitle = {}, .lcReportTime = {}}, **session);
    ASSERT_OK(job);
    EXPECT_EQ((*job)->documentName(), QStringLiteral("Aging Report"));
    suite::clearReportLayouts();

    // Twelve-hour time with two-digit hours: 15:07:09 becomes 03:07:09 PM, and the hour after
    // midnight is written 12, not 00.
    EXPECT_EQ(suite::reportTime(QDateTime(QDate(2026, 3, 4), QTime(15, 7, 9))),
              QStringLiteral("03:07:09 PM"));
    EXPECT_EQ(suite::reportTime(QDateTime(QDate(2026, 3, 4), QTime(0, 0, 1))), QStringLiteral("12:00:01 AM"));
}

} // namespace
} // namespace tt::test
