/*
 * Checks the helpers behind payor-defined fields, from plain functions up to stored data. The
 * first tests need no database: they pack values into one fixed-width text, place fields in a
 * band, and judge values by rules and masks. The fixture tests then read definitions from
 * AbstractDef and move a packed text in and out of a Patients field. The field lengths tie these
 * together, since they decide where a value starts in the text and how wide its box is.
 */
#include "suite/PayorFields.h"

#include "platform/data/Cursor.h"
#include "programs/common/PracticeData.h"
#include "suite/AbstractFieldData.h"
#include "tests/programs/common/SuiteDataFixture.h"

#include <gtest/gtest.h>

namespace tt::test {
namespace {

using suite::AbstractField;

// Sets just what packing and layout are tested with; the remaining members keep their defaults.
AbstractField field(int number, const char* name, int length)
{
    AbstractField f;
    f.nFieldNumber = number;
    f.cFieldName = QString::fromLatin1(name);
    f.nLength = length;
    return f;
}

TEST(PayorPacking, PacksByPositionAndReadsBack)
{
    // Lengths 5 and 3 make a packed text of 8 characters: AB is padded to five and XYZW is cut to
    // XYZ. There are no separators, so changing a length shifts the fields after it.
    const std::vector<AbstractField> two{field(1, "A", 5), field(2, "B", 3)};
    EXPECT_EQ(suite::packFields(two, {QStringLiteral("AB"), QStringLiteral("XYZW")}),
              QStringLiteral("AB   XYZ"));
    // Unpacked values keep their padding, so AB comes back as five characters and a caller
    // comparing it has to allow for the blanks.
    const auto back = suite::unpackFields(two, QStringLiteral("AB   XYZ"));
    EXPECT_EQ(back, (std::vector<QString>{QStringLiteral("AB   "), QStringLiteral("XYZ")}));

    // Stored without its trailing blanks, or cut by a narrower field: padded back.
    EXPECT_EQ(suite::unpackFields(two, QStringLiteral("AB")),
              (std::vector<QString>{QStringLiteral("AB   "), QStringLiteral("   ")}));
    EXPECT_EQ(suite::unpackFields(two, QStringLiteral("ABCDEF")),
              (std::vector<QString>{QStringLiteral("ABCDE"), QStringLiteral("F  ")}));
    // A missing value packs as blanks.
    EXPECT_EQ(suite::packFields(two, {QStringLiteral("1")}), QStringLiteral("1       "));
}

TEST(PayorGeometry, PlacesFieldsInColumnsUpToTheBandsCapacity)
{
    std::vector<AbstractField> seven;
    for (int n = 1; n <= 7; ++n)
        seven.push_back(field(n, "F", 4));
    // Columns and font size are left at their defaults, which the numbers below show to be two
    // columns and a line step of 26. A height of 80 gives three whole lines, so six of the seven
    // fields are placed and the last is left out.
    suite::PayorBand band;
    band.nTop = 10;
    band.nLeft = 20;
    band.nBottom = 90; // 80 high: three lines of 26
    band.nRight = 420;
    const auto placed = suite::layoutFields(band, seven);
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(suite::lineStep(band), 26);
    // First column, lines 0 to 2; the second column starts at left + width / 2.
    EXPECT_EQ(placed[0].labelTop, 12);
    // The box starts at the band's top and its label 2 lower. The third field is two steps down:
    // 10 + 2 * 26 = 62.
    EXPECT_EQ(placed[0].boxTop, 10);
    EXPECT_EQ(placed[2].boxTop, 62);
    EXPECT_EQ(placed[0].boxLeft, 20 + 144);
    // The fourth field opens the second column at 20 + 400 / 2 = 220.
    EXPECT_EQ(placed[3].labelLeft, 220);
    EXPECT_EQ(placed[3].boxTop, 10);
    // Box width is 18 per character, so a length of 4 gives 72.
    EXPECT_EQ(placed[0].boxWidth, 4 * 18);

    // A band shorter than a line holds one field a column.
    band.nBottom = 0;
    EXPECT_EQ(suite::layoutFields(band, seven).size(), 2u);
    // Three columns of three lines, 100 / 32 rounded down, could hold nine, so the seven fields
    // fit.
    band.nColumns = 3;
    band.nFontSize = 12; // line step 32
    band.nBottom = band.nTop + 100;
    EXPECT_EQ(suite::lineStep(band), 32);
    EXPECT_EQ(suite::layoutFields(band, seven).size(), 7u);
}

TEST(PayorRules, ParseAndJudgeValues)
{
    struct Row
    {
        const char* rule;
        const char* value;
        bool accepted;
    };
    // Some rows fix less obvious rules. Trailing blanks do not count towards a length, so "abcd  "
    // passes len:2-4. A range takes its upper limit but not 10.5. A regex must match the whole
    // value, so AB12 fails where AB1 passes. A blank value passes even for digits, and the keyword
    // may be in capitals.
    const Row rows[] = {
        {"digits", "0123", true},
        {"digits", "12a", false},
        {"letters", "abC", true},
        {"letters", "ab1", false},
        {"alnum", "A1b2", true},
        {"alnum", "A-1", false},
        {"len:3", "abc", true},
        {"len:3", "ab", false},
        {"len:2-4", "abcd  ", true},
        {"len:2-4", "abcde", false},
        {"in:A,B,C", "B", true},
        {"in:A,B,C", "D", false},
        {"range:1..10", "10", true},
        {"range:1..10", "10.5", false},
        {"range:1..10", "x", false},
        {"regex:[A-Z]{2}\\d", "AB1", true},
        {"regex:[A-Z]{2}\\d", "AB12", false},
        {"DIGITS", "", true},
        {"digits", "     ", true},
    };
    for (const Row& row : rows) {
        const auto rule = suite::parseValueRule(QString::fromLatin1(row.rule));
        // Ends the test if the rule does not parse, because the next line dereferences it.
        ASSERT_TRUE(rule) << row.rule;
        EXPECT_EQ(suite::ruleAccepts(*rule, QString::fromLatin1(row.value)), row.accepted)
            << row.rule << " / " << row.value;
    }
    // Malformed rules must yield no rule instead of one that refuses everything: reversed limits,
    // a missing upper limit, an unclosed group or a stray character after a keyword.
    for (const char* notARule : {"DELETE FILE x", "", "len:5-2", "len:x", "range:1", "regex:(", "digits!"})
        EXPECT_FALSE(suite::parseValueRule(QString::fromLatin1(notARule))) << notARule;
}

TEST(PayorRules, FormatAndMask)
{
    // The two signs work independently: ! asks for capitals and K for selecting on entry, so K
    // alone leaves the case as typed.
    EXPECT_TRUE(suite::parseFormat(QStringLiteral("!K")).upperCase);
    EXPECT_TRUE(suite::parseFormat(QStringLiteral("!K")).selectOnEntry);
    EXPECT_FALSE(suite::parseFormat(QStringLiteral("K")).upperCase);

    struct Row
    {
        const char* mask;
        const char* typed;
        const char* conformed; // nullptr: refused
    };
    // A mask checks position by position: 999-99 refuses 12a at its third place and 123/ at the
    // dash. AA9 keeps ab1 as typed while !!9 turns it into AB1. Text shorter than the mask is not
    // covered, but text longer than it is refused.
    const Row rows[] = {
        {"999-99", "123-45", "123-45"},
        {"999-99", "12a", nullptr},
        {"999-99", "123/", nullptr},
        {"AA9", "ab1", "ab1"},
        {"!!9", "ab1", "AB1"},
        {"NNN", "a1-", nullptr},
        {"X#", "%-", "%-"},
        {"99", "123", nullptr},
    };
    for (const Row& row : rows) {
        const auto got = suite::conformToMask(QString::fromLatin1(row.mask), QString::fromLatin1(row.typed));
        // The result is optional. Comparing an empty one with a string is unequal, so a wrongly
        // refused value fails here too.
        if (row.conformed)
            EXPECT_EQ(got, QString::fromLatin1(row.conformed)) << row.mask << " / " << row.typed;
        else
            EXPECT_FALSE(got) << row.mask << " / " << row.typed;
    }
}

class PayorFieldData : public SuiteDataFixture
{
protected:
    void addDefinition(const char* payor, int number, const char* name, int length)
    {
        auto common = OpenCommon(*m_session);
        ASSERT_OK(common);
        // A second call in the same session finds the table already open and adds to that work
        // area instead of opening it again.
        data::WorkArea* defs = m_session->workArea(u"AbstractDef");
        if (!defs) {
            auto opened = m_session->openTable(**common, QStringLiteral("AbstractDef"));
            ASSERT_OK(opened);
            defs = *opened;
        }
        ASSERT_OK(defs->insertRow({{QStringLiteral("PayorId"), Value(QString::fromLatin1(payor))},
                                   {QStringLiteral("nFieldNumber"), Value(double(number))},
                                   {QStringLiteral("cFieldName"), Value(QString::fromLatin1(name))},
                                   {QStringLiteral("nLength"), Value(double(length))}}));
    }
};

TEST_F(PayorFieldData, ReadsThePayorsRowsInFieldOrderMatchingExactly)
{
    // Number 2 goes in before number 1, so the expected order must come from nFieldNumber and not
    // from the order of insertion. The ids 600 and 600541 are a prefix and an extension of 60054,
    // and either would slip in if matching were not exact.
    addDefinition("60054", 2, "GROUP", 3);
    addDefinition("60054", 1, "MEMBER", 5);
    addDefinition("600", 1, "OTHER", 9);
    addDefinition("600541", 1, "LONGER", 9);

    auto fields = suite::payorFieldsOf(*m_session, QStringLiteral(" 60054 "));
    ASSERT_OK(fields);
    ASSERT_EQ(fields->size(), 2u);
    EXPECT_EQ(fields->at(0).cFieldName, QStringLiteral("MEMBER"));
    EXPECT_EQ(fields->at(1).cFieldName, QStringLiteral("GROUP"));
    EXPECT_EQ(fields->at(1).nLength, 3);

    // An id without definitions is a success with an empty list, not an error.
    for (const char* none : {"", "   ", "6005", "x"}) {
        auto empty = suite::payorFieldsOf(*m_session, QString::fromLatin1(none));
        ASSERT_OK(empty);
        EXPECT_TRUE(empty->empty()) << none;
    }
}

TEST_F(PayorFieldData, PackedFieldNeedsAnOpenAliasAndItsField)
{
    addRow(QStringLiteral("Patients"), {{QStringLiteral("PatientId"), Value(1.0)}});
    data::WorkArea* patients = table(QStringLiteral("Patients"));
    // The packed-field calls are given a session and a name but no key, so they work on the record
    // the Patients area stands on.
    ASSERT_OK(patients->GoTop());

    // The alias is written in lower case here and still finds Patients. The three trailing blanks
    // are gone when City is read back, which is why unpacking has to pad a short text.
    ASSERT_OK(
        suite::writePackedField(*m_session, QStringLiteral("patients.City"), QStringLiteral("AB   XYZ   ")));
    EXPECT_EQ(
        stored(QStringLiteral("Patients"), QStringLiteral("PatientId"), Value(1.0), QStringLiteral("City"))
            .text(),
        QStringLiteral("AB   XYZ"));
    auto read = suite::readPackedField(*m_session, QStringLiteral("Patients.City"));
    ASSERT_OK(read);
    EXPECT_EQ(*read, QStringLiteral("AB   XYZ"));

    // No dot, an unopened alias, an unknown field, and a name missing either half. Both calls must
    // fail, and City must still hold the earlier text afterwards.
    for (const char* bad : {"City", "Nowhere.City", "Patients.NoSuchField", ".City", "Patients."}) {
        EXPECT_FALSE(suite::writePackedField(*m_session, QString::fromLatin1(bad), QStringLiteral("X")))
            << bad;
        EXPECT_FALSE(suite::readPackedField(*m_session, QString::fromLatin1(bad))) << bad;
    }
    EXPECT_EQ(
        stored(QStringLiteral("Patients"), QStringLiteral("PatientId"), Value(1.0), QStringLiteral("City"))
            .text(),
        QStringLiteral("AB   XYZ"));
}

} // namespace
} // namespace tt::test
