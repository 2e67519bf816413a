#include "platform/ui/TextFileContent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tt::ui {
namespace {

using Encoding = TextFileContent::Encoding;

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct FormRow
{
    const char* name;
    QByteArray bytes;
    Encoding encoding;
    bool crlf;
    QString text;
};

class TextFileForm : public ::testing::TestWithParam<FormRow>
{
protected:
    QTemporaryDir dir;
};

// Each file reads as its text and, saved unchanged, is written back byte for byte.
TEST_P(TextFileForm, ReadsAndWritesBackInTheFilesOwnForm)
{
    const FormRow& row = GetParam();
    const QString path = dir.filePath(QStringLiteral("REPORT.TXT"));
    writeBytes(path, row.bytes);

    Result<TextFileContent> content = TextFileContent::load(path);
    ASSERT_TRUE(content) << content.error().message.toStdString();
    EXPECT_TRUE(content->existed());
    EXPECT_EQ(content->encoding(), row.encoding);
    EXPECT_EQ(content->crlf(), row.crlf);
    EXPECT_EQ(content->text(), row.text);

    ASSERT_TRUE(content->save(content->text()));
    EXPECT_EQ(readBytes(path), row.bytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Forms, TextFileForm, ::testing::Values(
    FormRow{"Cp1252Crlf", QByteArray("Caf\xE9 \xA0\x80\r\nLine 2\r\n"), Encoding::Windows1252, true,
            QStringLiteral("Caf\u00E9 \u00A0\u20AC\nLine 2\n")},
    // Printer control codes and a byte Windows-1252 leaves undefined survive.
    FormRow{"ControlCodes", QByteArray("\x1B(s16.6H\x81X\r\n\x0C"), Encoding::Windows1252, true,
            QStringLiteral("\u001B(s16.6H\u0081X\n\u000C")},
    FormRow{"Utf8Lf", QByteArray("Caf\xC3\xA9\nx\n"), Encoding::Utf8, false, QStringLiteral("Caf\u00E9\nx\n")},
    FormRow{"Utf8Bom", QByteArray("\xEF\xBB\xBFok\r\n"), Encoding::Utf8WithBom, true, QStringLiteral("ok\n")},
    FormRow{"AsciiOneLine", QByteArray("ISA*00*"), Encoding::Windows1252, true, QStringLiteral("ISA*00*")}),
    [](const ::testing::TestParamInfo<FormRow>& p) { return std::string(p.param.name); });
// clang-format on

TEST(TextFileContent, EditKeepsTheFilesLineEndsAndCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CLAIM.DEN"));
    writeBytes(path, "one\r\ntwo\r\n");
    Result<TextFileContent> content = TextFileContent::load(path);
    ASSERT_TRUE(content);

    ASSERT_TRUE(content->save(QStringLiteral("one\ntwo \u00E9\u20AC\nthree")));
    EXPECT_EQ(readBytes(path), QByteArray("one\r\ntwo \xE9\x80\r\nthree"));
}

TEST(TextFileContent, RefusesTextTheCodePageCannotHoldAndLeavesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CLAIM.DEN"));
    writeBytes(path, "one\r\n");
    Result<TextFileContent> content = TextFileContent::load(path);
    ASSERT_TRUE(content);

    EXPECT_FALSE(content->save(QStringLiteral("one \u6F22\n")));
    EXPECT_EQ(readBytes(path), QByteArray("one\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CLAIM.DEN")});
}

TEST(TextFileContent, MissingFileReadsEmptyAndIsCreatedInThePracticesForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NEW.TXT"));
    Result<TextFileContent> content = TextFileContent::load(path);
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->existed());
    EXPECT_TRUE(content->text().isEmpty());

    ASSERT_TRUE(content->save(QStringLiteral("a\n\u00E9")));
    EXPECT_EQ(readBytes(path), QByteArray("a\r\n\xE9"));
}

TEST(TextFileContent, PathThatCannotBeReadIsAnError)
{
    QTemporaryDir dir;
    Result<TextFileContent> folder = TextFileContent::load(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_TRUE(folder.error().message.contains(dir.path()));
}

} // namespace
} // namespace tt::ui
