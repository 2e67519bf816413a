#pragma once

#include "ClaimPracticeFixture.h"
#include "TestFormatter.h"

#include "suite/ui/claimfilebuilder.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedUi.h"

#include <QPointer>

namespace tt::test {

// The practice of ClaimPracticeFixture with the test formatter, and the builder window over
// the claims handed to the data session windows open in.
class ClaimBuilderWindowFixture : public ClaimPracticeFixture
{
protected:
    void SetUp() override
    {
        ClaimPracticeFixture::SetUp();
        TestFormatter::install();
    }
    void TearDown() override
    {
        closeWindow();
        TestFormatter::uninstall();
        ClaimPracticeFixture::TearDown();
    }
    void closeWindow()
    {
        if (m_window)
            delete m_window.data();
    }
    // Three dental claims, the second without a place of service, handed over; the builder
    // opened on them checks them and previews the report. The report's text.
    QString openOnThreeClaims()
    {
        addClaim(1, QStringLiteral("100001"));
        addClaim(2, QStringLiteral("100002"), {{QStringLiteral("Pos"), ""}});
        addClaim(3, QStringLiteral("100003"));
        handOverClaims();
        ScriptedUi ui;
        ui.expectPrint(false).text(QStringLiteral("Claim Check Report"));
        m_window = fw::base_form::open<suite::claimfilebuilder>(0, QStringLiteral("D"), 0, false);
        return m_window ? pdfPages(ui.printedPdfs().value(0)).join(u'\n') : QString();
    }

    QPointer<suite::claimfilebuilder> m_window;
};

} // namespace tt::test
