#include "platform/ini/ProfileFile.h"

#include "platform/os/FileLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

namespace ini = tt::ini;

class ProfileFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(u"TT.INI"_s);
    }

    QByteArray bytes() const
    {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void handEdit(const QByteArray& content) const
    {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QStringList folderContent() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
    QString m_file;
};

TEST_F(ProfileFile, WritesCreateTheFileAndReadsSeeEveryoneElsesEdits)
{
    ASSERT_TRUE(ini::writeProfileString(m_file, u"DLL_SETTINGS"_s, u"CRYPT"_s, u"Y"_s));
    EXPECT_EQ(bytes(), "[DLL_SETTINGS]\r\nCRYPT=Y\r\n");
    EXPECT_EQ(folderContent(), (QStringList{u".TT.INI.lock"_s, u"TT.INI"_s})) << "no temporary file stays";

    handEdit("[dll_settings]\nCRYPT = N\n");
    EXPECT_EQ(ini::readProfileString(m_file, u"DLL_SETTINGS"_s, u"CRYPT"_s), u"N"_s);
    EXPECT_EQ(ini::readProfileString(m_file, u"DLL_SETTINGS"_s, u"ZIP"_s, u"dflt"_s), u"dflt"_s);
    EXPECT_EQ(ini::readProfileValue(m_dir.filePath(u"NONE.INI"_s), u"A"_s, u"B"_s), std::nullopt);

    ASSERT_TRUE(ini::writeProfileString(m_file, u"DLL_SETTINGS"_s, u"ZIP"_s, u"Y"_s));
    EXPECT_EQ(bytes(), "[dll_settings]\nCRYPT = N\nZIP=Y\r\n");
}

TEST_F(ProfileFile, AFailedEditOrALockThatDoesNotComeLeavesTheFileAsItWas)
{
    handEdit("[A]\r\nK=1\r\n");
    auto edit = ini::updateProfile(m_file, [](ini::IniFile& doc) -> tt::Status {
        if (auto first = doc.setValue(u"A"_s, u"K"_s, u"2"_s); !first)
            return first;
        return doc.setValue(u"A"_s, u"L"_s, u"line\nbreak"_s);
    });
    EXPECT_FALSE(edit);
    EXPECT_EQ(bytes(), "[A]\r\nK=1\r\n");

    auto held = tt::os::FileLock::acquire(ini::lockFilePath(m_file), 1s);
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(ini::writeProfileString(m_file, u"A"_s, u"K"_s, u"3"_s, 30ms));
    EXPECT_FALSE(ini::writeWholeFile(m_file, "[B]\r\n", 30ms));
    EXPECT_FALSE(ini::createFileIfMissing(m_file, "[B]\r\n", 30ms));
    EXPECT_EQ(bytes(), "[A]\r\nK=1\r\n");
    held->release();

    EXPECT_FALSE(ini::writeWholeFile(m_dir.filePath(u"no/such/TT.INI"_s), "[B]\r\n"));
    ASSERT_TRUE(ini::createFileIfMissing(m_file, "[B]\r\n"));
    EXPECT_EQ(bytes(), "[A]\r\nK=1\r\n") << "an existing file is not created again";
}

TEST_F(ProfileFile, TheWholeFileIsWrittenBackAsText)
{
    handEdit("[A]\r\nNAME=Caf\xE9\r\n");
    auto text = ini::readWholeText(m_file);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, u"[A]\r\nNAME=Caf\u00E9\r\n"_s);

    ASSERT_TRUE(ini::writeWholeText(m_file, u"[A]\nNAME=\u20AC\r\n; note\rX=1"_s));
    EXPECT_EQ(bytes(), "[A]\r\nNAME=\x80\r\n; note\r\nX=1");
    EXPECT_FALSE(ini::writeWholeText(m_file, u"[A]\nNAME=\u4E2D\n"_s));
    EXPECT_EQ(bytes(), "[A]\r\nNAME=\x80\r\n; note\r\nX=1");
    EXPECT_FALSE(ini::readWholeText(m_dir.filePath(u"NONE.INI"_s)).has_value());
}

// Real processes writing the same file at once, starting from no file: every key written
// must be there at the end, whichever process wrote it.
TEST_F(ProfileFile, ProcessesWritingAtOnceLoseNoKey)
{
    const QString go = m_dir.filePath(u"go"_s);
    const int count = 120;
    const struct
    {
        QString section, prefix;
    } writers[] = {{u"SHARED"_s, u"P"_s}, {u"SHARED"_s, u"Q"_s}, {u"OWN"_s, u"R"_s}};

    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto& w : writers) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(TT_INI_WRITE_HELPER),
                 {m_file, w.section, w.prefix, QString::number(count), go});
        ASSERT_TRUE(p->waitForStarted(10'000));
        processes.push_back(std::move(p));
    }
    QFile(go).open(QIODevice::WriteOnly);
    for (auto& p : processes) {
        ASSERT_TRUE(p->waitForFinished(60'000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }

    auto doc = ini::IniFile::load(m_file);
    ASSERT_TRUE(doc.has_value());
    for (const auto& w : writers) {
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            const QString key = w.prefix + n;
            EXPECT_EQ(doc->value(w.section, key), QString(u'v' + n)) << key.toStdString();
        }
    }
    EXPECT_EQ(doc->sections().size(), 2);
    EXPECT_EQ(doc->keys(u"SHARED").size(), 2 * count);
}

} // namespace
