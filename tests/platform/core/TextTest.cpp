#include "platform/core/Text.h"

#include "platform/core/Value.h"

#include <gtest/gtest.h>

using namespace tt;

TEST(Text, BeginsWithIsTheSuiteEquality)
{
    EXPECT_TRUE(beginsWith(QStringLiteral("YES"), QStringLiteral("Y")));
    EXPECT_TRUE(beginsWith(QStringLiteral("DENX"), QStringLiteral("DEN")));
    EXPECT_FALSE(beginsWith(QStringLiteral("DE"), QStringLiteral("DEN")));
    EXPECT_FALSE(beginsWith(QStringLiteral("y"), QStringLiteral("Y")));
    EXPECT_TRUE(beginsWith(QStringLiteral("tiff"), QStringLiteral("TIF"), Qt::CaseInsensitive));
}

TEST(Text, BlankMeansOnlyBlanksTabsAndLineEnds)
{
    EXPECT_TRUE(isBlank(QString()));
    EXPECT_TRUE(isBlank(QStringLiteral(" \t\r\n ")));
    EXPECT_FALSE(isBlank(QStringLiteral(" x ")));
    EXPECT_EQ(trimBlanks(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
    EXPECT_EQ(trimTrailingBlanks(QStringLiteral(" a  ")), QStringLiteral(" a"));
}

TEST(Text, Cp1252KeepsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
    EXPECT_EQ(fromCp1252(QByteArray("\x80\xe9", 2)), QString::fromUtf8("\u20ac\u00e9"));
    EXPECT_EQ(toCp1252(QString::fromUtf8("\u20ac\u2122")), QByteArray("\x80\x99", 2));
}

TEST(Value, KindDecidesWhatIsText)
{
    EXPECT_TRUE(Value(QStringLiteral("1")).asText().has_value());
    EXPECT_FALSE(Value(1).asText().has_value());
    EXPECT_FALSE(Value().asText().has_value());
    EXPECT_EQ(Value::fromVariant(QVariant(qlonglong(5))).number(), 5.0);
    EXPECT_TRUE(Value::fromVariant(QVariant()).isNull());
}
