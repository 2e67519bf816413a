#include "platform/crypt/Hex.h"

#include "platform/crypt/Digest.h"

#include <gtest/gtest.h>

using namespace tt::crypt;

TEST(Hex, WritesUpperCaseAndReadsEitherCase)
{
    const QByteArray bytes("\x00\x0f\xa5\xff\x7e", 5);
    EXPECT_EQ(toHex(bytes), QByteArray("000FA5FF7E"));
    EXPECT_EQ(fromHex("000FA5FF7E").value(), bytes);
    EXPECT_EQ(fromHex("000fa5fF7e").value(), bytes);
    EXPECT_EQ(fromHex("000F A5FF\r\n7E\n").value(), bytes);
    EXPECT_EQ(fromHex("").value(), QByteArray());
}

TEST(Hex, RejectsOtherCharactersAndOddLength)
{
    for (const char* bad : {"0G", "ABC", "12-34", "0x12", "\xC3\xA9"})
        EXPECT_FALSE(fromHex(bad)) << bad;
}

TEST(Hex, DecoderPairsDigitsAcrossPieces)
{
    HexDecoder decoder;
    QByteArray out = decoder.feed("4").value();
    out += decoder.feed("1 4").value();
    EXPECT_FALSE(decoder.finish());
    out += decoder.feed("2").value();
    EXPECT_TRUE(decoder.finish());
    EXPECT_EQ(out, QByteArray("AB"));
}

// RFC 1321, appendix A.5.
TEST(Digest, Md5KnownAnswers)
{
    EXPECT_EQ(toHex(md5("").value()), QByteArray("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(toHex(md5("abc").value()), QByteArray("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(
        toHex(
            md5("12345678901234567890123456789012345678901234567890123456789012345678901234567890").value()),
        QByteArray("57EDF4A22BE3C955AC49DA2E2107B67A"));
}
