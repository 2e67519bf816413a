#pragma once

#include "communications/TavrelTransCore.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "programs/common/Globals.h"
#include "programs/common/SettingsStore.h"
#include "tests/support/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace tt::test {

inline const QString kReportIv = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0");

// A program folder with the clearinghouse "VIDORA DIVUVUR" selected, its tree made, the
// clock standing at 2026-04-07 13:05:09 and the installation's AES initialisation vector.
class ReportsFixture : public ::testing::Test
{
protected:
    ReportsFixture() : m_clockScope(m_clock)
    {
        SetAppSetting(QStringLiteral("DLL_SETTINGS"), QStringLiteral("AES_IV"), kReportIv,
                      Value(folders().gcIniFileName));
        EXPECT_TRUE(m_core.Load());
        EXPECT_TRUE(m_core.SetCommProperties(2));
    }

    const comm::ClaimsFolderTree& tree() const { return m_core.claimsFolders(); }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList namesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static void setModified(const QString& path, const QDateTime& when)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    ProgramFolder m_folder;
    os::InstantClock m_clock{QDateTime(QDate(2026, 4, 7), QTime(13, 5, 9))};
    os::ScopedClock m_clockScope;
    comm::TavrelTransCore m_core;
};

// The ".EF" form of a text made by the openssl command line: AES-128-CBC with the key the
// MD5 digest of the pass phrase and the blanks padding written out, as upper-case hex.
inline QByteArray opensslEncrypted(const QByteArray& plain, const QByteArray& passPhrase)
{
    QTemporaryDir dir;
    QByteArray padded = plain;
    while (padded.size() % 16 != 0)
        padded.append(' ');
    {
        QFile in(dir.filePath(QStringLiteral("in")));
        if (!in.open(QIODevice::WriteOnly) || in.write(padded) != padded.size())
            return {};
    }
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(passPhrase, QCryptographicHash::Md5).toHex());
    using namespace std::chrono_literals;
    auto run = os::runProcess(
        {QStringLiteral("openssl"),
         {QStringLiteral("enc"), QStringLiteral("-aes-128-cbc"), QStringLiteral("-K"), key,
          QStringLiteral("-iv"), kReportIv, QStringLiteral("-nopad"), QStringLiteral("-in"),
          dir.filePath(QStringLiteral("in")), QStringLiteral("-out"), dir.filePath(QStringLiteral("out"))},
         {},
         60s});
    if (!run || !run->succeeded())
        return {};
    QFile out(dir.filePath(QStringLiteral("out")));
    return out.open(QIODevice::ReadOnly) ? out.readAll().toHex().toUpper() : QByteArray();
}

} // namespace tt::test
