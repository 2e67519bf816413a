#pragma once

#include "platform/os/Clock.h"
#include "tests/programs/common/SuiteDataFixture.h"
#include "tests/programs/common/SuiteTestApp.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace tt::test {

// Practice 1 with what a claim needs: provider 4, patients 10 (its own subscriber) and 11,
// insurer 3, procedure code D2150, the clearinghouse 1 "Vidora Divuvur" whose dental
// formatter is "TESTFMT", the site's customer id 123456, and the claim selection crsClaims.
// Today is 2 January 2026 on an instant clock; the product is "TDD".
class ClaimPracticeFixture : public SuiteDataFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A claim of patient 10 with one line, and its crsClaims row (selected, untested).
    // Fields given override the crsClaims row's.
    void addClaim(int claimId, const QString& claimNum, const data::FieldValues& claimFields = {});
    // A claim file in "Practice1/Claims/<folder>/<sub>/" with one CA0 record per number.
    QString writeClaimFile(const QString& relativeFolder, const QString& name,
                           std::initializer_list<const char*> claimNumbers);
    // The claim-sending window's part: crsClaims handed to the data session a window opens
    // in (the default one), which gets practice 1; this session lets go of its databases.
    void handOverClaims();
    // The practice's claims root.
    QString claimsRoot() const;
    data::WorkArea* claims();
    // A common-database table of the session.
    data::WorkArea* common(const QString& table);

    static QStringList strings(std::initializer_list<const char*> texts)
    {
        QStringList out;
        for (const char* t : texts)
            out << QString::fromUtf8(t);
        return out;
    }
    static QByteArray claimRecord(const QString& claimNumber);

    os::InstantClock m_clock{QDateTime(QDate(2026, 1, 2), QTime(10, 0, 0), Qt::UTC)};
    SuiteTestApp m_app;
};

} // namespace tt::test
