#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using tt::ini::IniFile;

// A file as people edit them by hand: comments, odd spacing, quotes, a key before the first
// section, LF-only lines, Windows-1252 bytes (and an undefined one), a duplicate section and
// a last line without a line end.
const QByteArray kHandMade = "; settings of the practice\r\n"
                             "orphan=1\r\n"
                             "[ Dll_Settings ]  \r\n"
                             "  crypt  =   Yes please  \r\n"
                             "QUOTED=\"  spaced  \"\r\n"
                             "single='x'\r\n"
                             "mismatch=\"x'\r\n"
                             "lone=\"\r\n"
                             ";CRYPT=N\r\n"
                             "NOVALUE\r\n"
                             "EMPTY=\r\n"
                             "\r\n"
                             "[LFONLY]\n"
                             "A=1\n"
                             "B = two words \n"
                             "[cp]\r\n"
                             "NAME=Caf\xE9 \x80\x81\r\n"
                             "[dll_settings]\r\n"
                             "CRYPT=second\r\n"
                             "LATE=3\r\n"
                             "TAIL=no line end";

struct ReadRow
{
    QString section;
    QString key;
    std::optional<QString> value;
};

TEST(IniFile, ReadsHandMadeFilesTheWindowsWay)
{
    const IniFile doc = IniFile::fromBytes(kHandMade);
    const ReadRow rows[] = {
        {u"DLL_SETTINGS"_s, u"CRYPT"_s, u"Yes please"_s}, // case, blanks; the first occurrence wins
        {u"dll_settings"_s, u"quoted"_s, u"  spaced  "_s},
        {u"DLL_SETTINGS"_s, u"SINGLE"_s, u"x"_s},
        {u"DLL_SETTINGS"_s, u"MISMATCH"_s, u"\"x'"_s},
        {u"DLL_SETTINGS"_s, u"LONE"_s, u"\""_s},
        {u"DLL_SETTINGS"_s, u"NOVALUE"_s, QString()},
        {u"DLL_SETTINGS"_s, u"EMPTY"_s, QString()},
        {u"DLL_SETTINGS"_s, u"LATE"_s, u"3"_s}, // only in the second section of that name
        {u"DLL_SETTINGS"_s, u"TAIL"_s, u"no line end"_s},
        {u"DLL_SETTINGS"_s, u"MISSING"_s, std::nullopt},
        {u"DLL_SETTINGS"_s, u";CRYPT"_s, std::nullopt},
        {u"LFONLY"_s, u"A"_s, u"1"_s},
        {u"lfonly"_s, u"b"_s, u"two words"_s},
        {u"CP"_s, u"NAME"_s, u"Caf\u00E9 \u20AC\u0081"_s},
        {u"MISSING"_s, u"A"_s, std::nullopt},
        {QString(), u"orphan"_s, std::nullopt},
    };
    for (const ReadRow& r : rows) {
        EXPECT_EQ(doc.value(r.section, r.key), r.value)
            << r.section.toStdString() << "/" << r.key.toStdString();
    }
    EXPECT_EQ(doc.sections(), (QStringList{u"Dll_Settings"_s, u"LFONLY"_s, u"cp"_s}));
    EXPECT_EQ(doc.keys(u"DLL_SETTINGS"),
              (QStringList{u"crypt"_s, u"QUOTED"_s, u"single"_s, u"mismatch"_s, u"lone"_s, u"NOVALUE"_s,
                           u"EMPTY"_s, u"LATE"_s, u"TAIL"_s}));
    EXPECT_EQ(doc.toBytes(), kHandMade) << "an untouched document gives back every byte";
}

TEST(IniFile, WritesChangeOnlyTheLinesTheyAreAbout)
{
    IniFile doc = IniFile::fromBytes(kHandMade);
    ASSERT_TRUE(doc.setValue(u"DLL_SETTINGS"_s, u"CRYPT"_s, u"N"_s));
    ASSERT_TRUE(doc.setValue(u"dll_settings"_s, u"late"_s, u"4"_s));
    ASSERT_TRUE(doc.setValue(u"DLL_SETTINGS"_s, u"NOVALUE"_s, u"now"_s));
    ASSERT_TRUE(doc.setValue(u"DLL_SETTINGS"_s, u"ADDED"_s, u"x"_s));
    ASSERT_TRUE(doc.setValue(u"LFONLY"_s, u" C "_s, u"\u20ACuro"_s));
    ASSERT_TRUE(doc.setValue(u"  NEW  "_s, u"K"_s, u" padded "_s));

    QByteArray expected = kHandMade;
    expected.replace("  crypt  =   Yes please  \r\n", "  crypt  =N\r\n");
    expected.replace("LATE=3\r\n", "LATE=4\r\n");
    expected.replace("NOVALUE\r\nEMPTY=\r\n", "NOVALUE=now\r\nEMPTY=\r\nADDED=x\r\n");
    expected.replace("B = two words \n", "B = two words \nC=\x80uro\r\n");
    expected.append("\r\n[NEW]\r\nK= padded \r\n");
    EXPECT_EQ(doc.toBytes(), expected);
    EXPECT_EQ(doc.value(u"NEW", u"K"), u"padded"_s);
}

TEST(IniFile, NewKeysGoAfterTheLastEntryOfTheirSection)
{
    IniFile doc = IniFile::fromBytes("[A]\r\nX=1\r\n\r\n; about B\r\n[B]\r\nY=2\r\n\r\n[E]\r\n\r\n\r\n[F]");
    ASSERT_TRUE(doc.setValue(u"A"_s, u"Z"_s, u"3"_s));
    ASSERT_TRUE(doc.setValue(u"E"_s, u"K"_s, u"4"_s));
    ASSERT_TRUE(doc.setValue(u"F"_s, u"L"_s, u"5"_s));
    ASSERT_TRUE(doc.addSection(u"a"_s));
    ASSERT_TRUE(doc.addSection(u"G"_s));
    EXPECT_EQ(doc.toBytes(), "[A]\r\nX=1\r\nZ=3\r\n\r\n; about "
                             "B\r\n[B]\r\nY=2\r\n\r\n[E]\r\nK=4\r\n\r\n\r\n[F]\r\nL=5\r\n[G]\r\n");
}

TEST(IniFile, RefusesWritesThatWouldMakeAnotherLineOrCouldNotBeReadBack)
{
    struct Row
    {
        QString section, key, value;
    };
    const Row rows[] = {
        {u"S"_s, u"K"_s, u"evil\r\nPGP=Y"_s}, {u"S"_s, u"K"_s, u"a\nb"_s},   {u"S"_s, u"K"_s, u"a\rb"_s},
        {u"S"_s, u"K"_s, QString(u"a\0b"_s)}, {u"S"_s, u"K\nPGP"_s, u"Y"_s}, {u"S\r\n[T"_s, u"K"_s, u"Y"_s},
        {u"S]X"_s, u"K"_s, u"Y"_s},           {u"S"_s, u"A=B"_s, u"Y"_s},    {u"S"_s, u"[T]"_s, u"Y"_s},
        {u"S"_s, u" ;K"_s, u"Y"_s},           {u"S"_s, u"  "_s, u"Y"_s},     {u"  "_s, u"K"_s, u"Y"_s},
        {u"S"_s, u"K"_s, u"\u4E2D"_s}, // not in Windows-1252
    };
    const QByteArray before = "[S]\r\nK=1\r\n";
    for (const Row& r : rows) {
        IniFile doc = IniFile::fromBytes(before);
        const auto set = doc.setValue(r.section, r.key, r.value);
        EXPECT_FALSE(set.has_value()) << r.section.toStdString() << "/" << r.key.toStdString();
        EXPECT_EQ(doc.toBytes(), before);
    }
    IniFile doc;
    EXPECT_FALSE(doc.addSection(u"A\nB"_s));
    EXPECT_TRUE(doc.toBytes().isEmpty());
}

} // namespace
