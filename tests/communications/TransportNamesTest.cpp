/*
 * Checks the pure functions that derive file names, pass phrases and file classes for sending
 * claims and fetching reports. Inputs are literal names and one fixed moment, so nothing here
 * touches the disk or the real clock. The tests follow a file's way: naming a claim, sorting out
 * box and report files by extension, naming a received report before and after decryption, then
 * the names used for uploads and logs. The functions share conventions, such as the 14-digit stamp
 * and the _EF marker, so a change to one of them shows up in several tests.
 */
#include "communications/TransportNames.h"

#include <gtest/gtest.h>

using namespace tt::comm;

namespace {
// Month, day, minute and second have one digit, so a lost leading zero would show: the stamp must
// read 20260407130509.
const QDateTime kWhen(QDate(2026, 4, 7), QTime(13, 5, 9));
}

TEST(TransportNames, ClaimFileNames)
{
    struct Row
    {
        const char* customer;
        const char* batch;
        const char* source;
        // Trimmed customer, date, batch, underscore, upper-case source extension, then .DEN. "  42
        // " with batch 07 and a source without extension gives 4220260407 + 07_ + .DEN; the
        // underscore stays.
        const char* expected;
    } rows[] = {
        {"123456", "01", "CLAIM.TXT",
         "12345620260407"
         "01_TXT.DEN"},
        {"  42 ", "07", "CLAIM",
         "4220260407"
         "07_.DEN"},
        {"1234567890ABCDEF", "12", "a.b.den",
         "1234567890ABCDEF20260407"
         "12_DEN.DEN"},
        {"99", "100", "x.tif",
         "9920260407"
         "100_TIF.DEN"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(claimFileName(QString::fromLatin1(r.customer), kWhen.date(), QString::fromLatin1(r.batch),
                                QString::fromLatin1(r.source)),
                  QString::fromLatin1(r.expected))
            << r.source;
    }
    // Two digits are a minimum and not a limit: 1 is padded to 01, while 100 keeps its three
    // digits.
    EXPECT_EQ(batchNumberText(1), QStringLiteral("01"));
    EXPECT_EQ(batchNumberText(99), QStringLiteral("99"));
    EXPECT_EQ(batchNumberText(100), QStringLiteral("100"));
}

TEST(TransportNames, ClassesAndReportTypesIgnoreCaseAndMatchByBeginning)
{
    EXPECT_EQ(outBoxClass(QStringLiteral("A.DEN")), OutBoxClass::Claim);
    EXPECT_EQ(outBoxClass(QStringLiteral("a.denx")), OutBoxClass::Claim);
    EXPECT_EQ(outBoxClass(QStringLiteral("x.tiff")), OutBoxClass::Image);
    EXPECT_EQ(outBoxClass(QStringLiteral("x.JPEG")), OutBoxClass::Image);
    // The last extension decides. A zipped or encrypted copy of a claim is therefore not taken for
    // a claim itself.
    EXPECT_EQ(outBoxClass(QStringLiteral("A.DEN.ZIP")), OutBoxClass::Other);
    EXPECT_EQ(outBoxClass(QStringLiteral("A.DEN.EF")), OutBoxClass::Other);
    EXPECT_EQ(outBoxClass(QStringLiteral("DEN")), OutBoxClass::Other);

    EXPECT_EQ(reportTypeOf(QStringLiteral("r.cr")), ReportType::CR);
    EXPECT_EQ(reportTypeOf(QStringLiteral("r.CRX")), ReportType::CR);
    EXPECT_EQ(reportTypeOf(QStringLiteral("r.SR")), ReportType::SR);
    // The comparison starts at the beginning of the extension, so WSR is not mistaken for SR.
    EXPECT_EQ(reportTypeOf(QStringLiteral("r.WSR")), ReportType::WSR);
    EXPECT_EQ(reportTypeOf(QStringLiteral("r.ER")), ReportType::ER);
    EXPECT_EQ(reportTypeOf(QStringLiteral("r.TXT")), ReportType::None);
    EXPECT_EQ(reportTypeOf(QStringLiteral("CR")), ReportType::None);
}

TEST(TransportNames, ReceivedAndDecryptedReports)
{
    // Plain report: server name without extension, stamp, the type searched for.
    EXPECT_EQ(receivedReportName(QStringLiteral("12345ABC.CR"), QStringLiteral("CR"), kWhen),
              QStringLiteral("12345ABC_20260407130509.CR"));
    EXPECT_EQ(receivedReportName(QStringLiteral("12345"), QStringLiteral("SR"), kWhen),
              QStringLiteral("12345_20260407130509.SR"));
    // The marker anywhere after the first character keeps the server's name.
    EXPECT_EQ(receivedReportName(QStringLiteral("12345_ef_01.CR"), QStringLiteral("CR"), kWhen),
              QStringLiteral("12345_ef_01.CR"));
    // At the very start it is no marker.
    EXPECT_FALSE(holdsEncryptedMarker(QStringLiteral("_EF123.CR")));
    EXPECT_EQ(receivedReportName(QStringLiteral("_EF123.CR"), QStringLiteral("CR"), kWhen),
              QStringLiteral("_EF123_20260407130509.CR"));
    EXPECT_TRUE(holdsEncryptedMarker(QStringLiteral("/in/X_EF.CR")));

    struct Row
    {
        // The name is cut at the first _EF, whatever follows: A_EFB_EF.WSR leaves A. The
        // upper-case extension is put back, and its dot stays even when there is none, as in
        // REPORT.
        const char* received;
        const char* passPhrase;
        const char* decrypted;
    } rows[] = {
        {"12345_EF.CR", "12345.CR", "12345_20260407130509.CR"},
        {"12345_ef_0042.sr", "12345.SR", "12345_20260407130509.SR"},
        {"A_EFB_EF.WSR", "A.WSR", "A_20260407130509.WSR"},
        {"REPORT_EF", "REPORT.", "REPORT_20260407130509."},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(receivedPassPhrase(QString::fromLatin1(r.received)), QString::fromLatin1(r.passPhrase));
        EXPECT_EQ(decryptedReportName(QString::fromLatin1(r.received), kWhen),
                  QString::fromLatin1(r.decrypted));
    }
}

TEST(TransportNames, UploadAndSessionFiles)
{
    const QString claim = QStringLiteral("/p/Claims/X/OutBox/1232026040701_TXT.DEN");
    EXPECT_EQ(claimZipPath(claim), QStringLiteral("/p/Claims/X/OutBox/1232026040701_TXT.ZIP"));
    // The dot in the folder p.d must not be taken for the start of an extension.
    EXPECT_EQ(claimZipPath(QStringLiteral("/p.d/NOEXT")), QStringLiteral("/p.d/NOEXT.ZIP"));
    // The encrypted copies append to the full name, whereas the ZIP replaces the extension.
    EXPECT_EQ(pgpUploadPath(claim), claim + QStringLiteral(".PGP"));
    EXPECT_EQ(aesUploadPath(claim), claim + QStringLiteral(".EF"));
    EXPECT_EQ(aesUploadPassPhrase(claim), QStringLiteral("1232026040701_TXT"));
    // The customer is used as given here, with its trailing blank, unlike in claimFileName.
    EXPECT_EQ(claimImagesZipName(QStringLiteral("123 "), kWhen),
              QStringLiteral("123 _20260407130509_CLAIMIMAGES.ZIP"));
    EXPECT_EQ(finishedFlagName(QStringLiteral("123")), QStringLiteral("123.FINISHED"));
    EXPECT_EQ(finishedFlagText(), QByteArray("File Transfer is complete!\r\n"));
    EXPECT_EQ(sessionLogName(kWhen), QStringLiteral("LOG20260407130509.TXT"));
}
