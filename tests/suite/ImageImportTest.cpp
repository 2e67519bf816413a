/*
 * Checks the rules for importing images, which are plain functions on strings, and then that a
 * scanned image is saved without overwriting a file. The second test uses a test scanner device
 * and a temporary folder, and follows one handler from nothing scanned, through a refused save, to
 * a successful one.
 */
#include "suite/ImageImport.h"

#include "suite/cmsimagehandler.h"
#include "tests/support/SaneTestDevice.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tt::suite {
namespace {

TEST(ImageImportRules, CategoriesFoldersAndScanNames)
{
    // Each row holds type, current category and expected category. D, X and P each lead to a fixed
    // category, and their rows start from a different one so that an unchanged value would fail.
    // Other types, including the empty one and a lower-case x, keep the current category.
    const std::vector<std::tuple<const char*, const char*, const char*>> categories = {
        {"D", "PROFTYPE", "DOCUTYPE"}, {"X", "DOCUTYPE", "XRAYTYPE"}, {"P", "XRAYTYPE", "PROFTYPE"},
        {"Q", "XRAYTYPE", "XRAYTYPE"}, {"", "DOCUTYPE", "DOCUTYPE"},  {"x", "DOCUTYPE", "DOCUTYPE"}};
    for (const auto& [type, current, expected] : categories)
        EXPECT_EQ(subTypeCategory(QString::fromLatin1(type), QString::fromLatin1(current)),
                  QString::fromLatin1(expected))
            << type;

    EXPECT_EQ(rememberedImportFolder(QStringLiteral("/images/in/a.jpg")), QStringLiteral("/images/in/"));
    // The last folder is used unless it is blank or the first argument is true; then the default
    // applies.
    EXPECT_EQ(importStartFolder(false, QStringLiteral("/last/"), QStringLiteral("/def")),
              QStringLiteral("/last/"));
    EXPECT_EQ(importStartFolder(false, QStringLiteral("  "), QStringLiteral("/def")), QStringLiteral("/def"));
    EXPECT_EQ(importStartFolder(true, QStringLiteral("/last/"), QStringLiteral("/def")),
              QStringLiteral("/def"));
    // The extension decides, in any case; "pdf" elsewhere in the name does not count.
    EXPECT_TRUE(isPdfFile(QStringLiteral("/a/B.Pdf")));
    EXPECT_FALSE(isPdfFile(QStringLiteral("/a/pdf.jpg")));

    const QRegularExpression shape(QStringLiteral("^TEMP_[A-Z0-9]{9}\\.JPG$"));
    const QString one = scanFileName();
    EXPECT_TRUE(shape.match(one).hasMatch()) << one.toStdString();
    EXPECT_NE(one, scanFileName());
}

TEST(cmsimagehandler, ASavedScanNeverReplacesAFile)
{
    SaneTestDevice sane;
    cmsimagehandler handler;
    QTemporaryDir dir;
    EXPECT_FALSE(handler.SaveAcquiredImage(QStringLiteral("A.JPG"), dir.path())); // nothing scanned yet
    ASSERT_TRUE(handler.GetImageFromTwainDevice());

    const QString taken = dir.filePath(QStringLiteral("TAKEN.JPG"));
    QFile existing(taken);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("patient's x-ray");
    existing.close();
    // The name is taken, so the save has to fail and leave the existing bytes as they were.
    EXPECT_FALSE(handler.SaveAcquiredImage(QStringLiteral("TAKEN.JPG"), dir.path()));
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("patient's x-ray"));

    // The refused save does not use up the scan: the same image can still be stored under a free
    // name.
    ASSERT_TRUE(handler.SaveAcquiredImage(QStringLiteral("NEW.JPG"), dir.path()));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("NEW.JPG"))).size(), handler.acquiredImage().size());
}

} // namespace
} // namespace tt::suite
