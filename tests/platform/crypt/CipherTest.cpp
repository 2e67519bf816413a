#include "platform/crypt/AesGcm.h"
#include "platform/crypt/BlankPaddedAesCbc.h"
#include "platform/crypt/Hex.h"

#include <gtest/gtest.h>

using namespace tt::crypt;

namespace {

QByteArray hex(const char* text)
{
    return fromHex(text).value();
}

} // namespace

// NIST SP 800-38A, F.2.1/F.2.2 (CBC-AES128): whole blocks, so nothing is padded.
TEST(BlankPaddedAesCbc, NistCbcVector)
{
    const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray cipher = hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                  "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    EXPECT_EQ(BlankPaddedAesCbc::encrypt(key, iv, plain).value(), cipher);
    EXPECT_EQ(BlankPaddedAesCbc::decrypt(key, iv, cipher).value(), plain);
}

TEST(BlankPaddedAesCbc, PadsWithBlanksToWholeBlocksAndStripsThemFromTheLastBlock)
{
    const QByteArray key(16, 'k');
    const QByteArray iv(16, '\x01');
    struct Row
    {
        int plainLength;
        int cipherLength;
    };
    for (const Row row : {Row{0, 0}, Row{1, 16}, Row{15, 16}, Row{16, 16}, Row{17, 32}, Row{40, 48}}) {
        const QByteArray plain(row.plainLength, 'x');
        const QByteArray cipher = BlankPaddedAesCbc::encrypt(key, iv, plain).value();
        EXPECT_EQ(cipher.size(), row.cipherLength) << row.plainLength;
        EXPECT_EQ(BlankPaddedAesCbc::decrypt(key, iv, cipher).value(), plain) << row.plainLength;
        if (row.plainLength % 16 != 0) {
            // The padding is blanks: the same text with the blanks written out encrypts alike.
            QByteArray blanks = plain + QByteArray(row.cipherLength - row.plainLength, ' ');
            EXPECT_EQ(BlankPaddedAesCbc::encrypt(key, iv, blanks).value(), cipher);
        }
    }
    // Blanks before the last block are data and stay.
    const QByteArray inner = QByteArray(16, ' ') + "end";
    EXPECT_EQ(BlankPaddedAesCbc::decrypt(key, iv, BlankPaddedAesCbc::encrypt(key, iv, inner).value()).value(),
              inner);
}

TEST(BlankPaddedAesCbc, PiecesGiveTheSameResultAsOneCall)
{
    const QByteArray key(16, '\x5a');
    const QByteArray iv(16, '\xa5');
    QByteArray plain;
    for (int i = 0; i < 1000; ++i)
        plain.append(static_cast<char>(i * 7));
    const QByteArray whole = BlankPaddedAesCbc::encrypt(key, iv, plain).value();

    auto enc = BlankPaddedAesCbc::create(BlankPaddedAesCbc::Direction::Encrypt, key, iv).value();
    auto dec = BlankPaddedAesCbc::create(BlankPaddedAesCbc::Direction::Decrypt, key, iv).value();
    QByteArray pieces, back;
    for (qsizetype at = 0, step = 1; at < plain.size(); at += step, step = step * 3 % 37 + 1)
        pieces += enc.update(QByteArrayView(plain).sliced(at, std::min(step, plain.size() - at))).value();
    pieces += enc.finish().value();
    EXPECT_EQ(pieces, whole);
    for (qsizetype at = 0, step = 5; at < whole.size(); at += step, step = step * 5 % 41 + 1)
        back += dec.update(QByteArrayView(whole).sliced(at, std::min(step, whole.size() - at))).value();
    back += dec.finish().value();
    EXPECT_EQ(back, plain);
}

TEST(BlankPaddedAesCbc, RefusesBadKeysAndPartialBlocks)
{
    EXPECT_FALSE(BlankPaddedAesCbc::encrypt(QByteArray(15, 'k'), QByteArray(16, 0), "x"));
    EXPECT_FALSE(BlankPaddedAesCbc::encrypt(QByteArray(16, 'k'), QByteArray(8, 0), "x"));
    EXPECT_FALSE(BlankPaddedAesCbc::decrypt(QByteArray(16, 'k'), QByteArray(16, 0), QByteArray(20, 'c')));
}

// "The Galois/Counter Mode of Operation (GCM)", McGrew and Viega, test cases 14 and 16.
TEST(AesGcm, KnownAnswers)
{
    const QByteArray sealed14 =
        sealAes256GcmWithNonce(QByteArray(32, 0), QByteArray(12, 0), QByteArray(16, 0)).value();
    EXPECT_EQ(sealed14,
              QByteArray(12, 0) + hex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"));

    const QByteArray key = hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const QByteArray nonce = hex("cafebabefacedbaddecaf888");
    const QByteArray plain = hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                 "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39");
    const QByteArray aad = hex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    const QByteArray expected = nonce + hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                                            "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662"
                                            "76fc6ece0f4e1768cddf8853bb2d551b");
    EXPECT_EQ(sealAes256GcmWithNonce(key, nonce, plain, aad).value(), expected);
    EXPECT_EQ(openAes256Gcm(key, expected, aad).value(), plain);
}

TEST(AesGcm, AnyChangeFailsToOpen)
{
    const QByteArray key(32, '\x42');
    const QByteArray sealed = sealAes256Gcm(key, "secret", "label").value();
    EXPECT_NE(sealed, sealAes256Gcm(key, "secret", "label").value()); // fresh nonce each time
    EXPECT_EQ(openAes256Gcm(key, sealed, "label").value(), QByteArray("secret"));
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(openAes256Gcm(key, changed, "label")) << "byte " << i;
    }
    EXPECT_FALSE(openAes256Gcm(key, sealed, "other"));
    EXPECT_FALSE(openAes256Gcm(QByteArray(32, '\x43'), sealed, "label"));
    EXPECT_FALSE(openAes256Gcm(key, sealed.first(sealed.size() - 1), "label"));
    EXPECT_FALSE(openAes256Gcm(key, sealed.first(27), "label"));
}
