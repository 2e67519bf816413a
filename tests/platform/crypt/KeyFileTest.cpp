#include "platform/crypt/KeyFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

using namespace tt::crypt;

TEST(KeyFile, CreatedOnceOwnerOnlyAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DATA/secret.key"));
    EXPECT_FALSE(loadKeyFile(path, 32));
    const QByteArray key = loadOrCreateKeyFile(path, 32).value();
    EXPECT_EQ(key.size(), 32);
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(QFile::encodeName(path).toStdString()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(loadOrCreateKeyFile(path, 32).value(), key);
    EXPECT_EQ(loadKeyFile(path, 32).value(), key);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("DATA"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("secret.key")});
}

TEST(KeyFile, WrongSizeIsAnErrorAndTheFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.key"));
    for (const QByteArray& content : {QByteArray(31, 'a'), QByteArray(33, 'a'), QByteArray()}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        EXPECT_FALSE(loadOrCreateKeyFile(path, 32)) << content.size();
        QFile again(path);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), content);
    }
}

TEST(KeyFile, RacingCreatorsAllGetTheOneKey)
{
    for (int round = 0; round < 20; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secret.key"));
        std::vector<QByteArray> keys(8);
        std::vector<std::thread> threads;
        for (auto& key : keys)
            threads.emplace_back(
                [&key, &path] { key = loadOrCreateKeyFile(path, 32).value_or(QByteArray()); });
        for (auto& t : threads)
            t.join();
        const QByteArray onDisk = loadKeyFile(path, 32).value();
        for (const auto& key : keys)
            EXPECT_EQ(key, onDisk);
    }
}
