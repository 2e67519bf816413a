#include "programs/common/ProtectedSecret.h"

#include "platform/crypt/KeyFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tt;

TEST(ProtectedSecret, RoundTripWithAFreshNonceEachTime)
{
    QTemporaryDir data;
    const QString password = QStringLiteral("p\u00e4ss w\u00f6rd:1");
    const QString first = protectSecret(password, data.path()).value();
    const QString second = protectSecret(password, data.path()).value();
    EXPECT_TRUE(first.startsWith(QStringLiteral("enc1:")));
    EXPECT_TRUE(isProtectedSecret(first));
    EXPECT_FALSE(first.contains(QStringLiteral("ss w")));
    EXPECT_NE(first, second);
    EXPECT_EQ(revealSecret(first, data.path()).value(), password);
    EXPECT_EQ(revealSecret(second, data.path()).value(), password);
    EXPECT_EQ(protectSecret(QString(), data.path()).value(), QString());

    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(QFile::encodeName(secretKeyFilePath(data.path())).toStdString()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ProtectedSecret, PlainTextFromAnOlderDatabaseIsAccepted)
{
    QTemporaryDir data;
    for (const QString& legacy : {QStringLiteral("secret123"), QString(), QStringLiteral("ENC1:upper")})
        EXPECT_EQ(revealSecret(legacy, data.path()).value(), legacy);
    EXPECT_FALSE(QFile::exists(secretKeyFilePath(data.path())));
}

TEST(ProtectedSecret, ChangedValueOrOtherKeyIsRejected)
{
    QTemporaryDir data;
    const QString stored = protectSecret(QStringLiteral("ftp-pass"), data.path()).value();
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(5).toLatin1());
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 0x80);
        EXPECT_FALSE(
            revealSecret(QStringLiteral("enc1:") + QString::fromLatin1(changed.toBase64()), data.path()))
            << "byte " << i;
    }
    for (const QString& bad :
         {QStringLiteral("enc1:"), QStringLiteral("enc1:!!!!"), stored.left(stored.size() - 4)})
        EXPECT_FALSE(revealSecret(bad, data.path())) << bad.toStdString();

    QTemporaryDir other;
    EXPECT_FALSE(revealSecret(stored, other.path())); // no key there
    ASSERT_TRUE(crypt::loadOrCreateKeyFile(secretKeyFilePath(other.path()), 32));
    auto wrongKey = revealSecret(stored, other.path());
    ASSERT_FALSE(wrongKey);
    EXPECT_FALSE(wrongKey.error().message.contains(QStringLiteral("ftp-pass")));
}
