#include "platform/ui/PrintJob.h"

#include "TextPagesJob.h"

#include "tests/support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tt::ui {
namespace {

TEST(PrintToPdf, WritesEveryPageOfTheJob)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    test::TextPagesJob job(
        {QStringLiteral("CONFIRMATION REPORT page one"), QStringLiteral("TOTAL CLAIMS 2 page two")});

    Status printed = printToPdf(job, pdf);
    ASSERT_TRUE(printed) << printed.error().message.toStdString();

    const QStringList pages = test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("CONFIRMATION REPORT page one"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("TOTAL CLAIMS 2 page two"))) << pages[1].toStdString();
}

TEST(PrintToPdf, FailedJobLeavesTheEarlierFileAndNoPartialOne)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    test::TextPagesJob job({QStringLiteral("one"), QStringLiteral("two")}, 2);

    Status printed = printToPdf(job, pdf);
    ASSERT_FALSE(printed);
    EXPECT_EQ(printed.error().message, QStringLiteral("The report cannot be laid out."));
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

TEST(PrintToPdf, UnwritableFolderIsAnError)
{
    test::TextPagesJob job({QStringLiteral("one")});
    EXPECT_FALSE(printToPdf(job, QStringLiteral("/nonexistent-folder/report.pdf")));
    EXPECT_EQ(job.renders(), 0);
}

} // namespace
} // namespace tt::ui
