/*
 * Checks Seek, which looks up a key in the current order and moves the pointer to the match. The
 * fixture opens People with six rows whose names share beginnings, differ in case or contain an
 * underscore. A test sets an order first, because the order decides what the key is compared with,
 * then seeks and checks both the result and the row landed on. Deleted and filtered rows, keys of
 * several parts and keys of the wrong type are covered as well.
 */
#include "DataFixture.h"

#include "platform/data/DataError.h"

namespace tt::data::test {
namespace {

class SeekTest : public PeopleFixture
{
protected:
    void SetUp() override
    {
        openPeople({{1, QStringLiteral("Smith"), QStringLiteral("Oslo")},
                    {2, QStringLiteral("Smithers"), QStringLiteral("Bergen")},
                    {3, QStringLiteral("adams"), QStringLiteral("Oslo")},
                    {4, QStringLiteral("Brown"), QStringLiteral("Oslo")},
                    {5, QStringLiteral("Jones"), QStringLiteral("Bergen")},
                    {6, QStringLiteral("A_B"), QStringLiteral("Bergen")}});
    }
    // Gives a marker at Eof, so that a missed seek cannot be mistaken for a row with a blank name.
    QString name() const
    {
        return m_people->Eof() ? QStringLiteral("<eof>") : m_people->Field(QStringLiteral("cName")).text();
    }
};

struct SeekCase
{
    const char* sought;
    SeekMode mode;
    // When nothing matches, true leaves the pointer on the next row in order and false leaves it
    // at Eof. The seek reports not found either way.
    bool near;
    bool found;
    const char* landsOn;
};

TEST_F(SeekTest, BeginsWithExactAndNear)
{
    // Case and trailing blanks in the key do not matter. SMIT is only the beginning of a name, so
    // Exact misses it, and with near the pointer lands on Smith, the next name after it. Likewise
    // C lands on Jones, while nothing follows ZZ, which gives Eof.
    const SeekCase cases[] = {
        {"SMI", SeekMode::BeginsWith, false, true, "Smith"},
        {"smith", SeekMode::Exact, false, true, "Smith"},
        {"SMITH   ", SeekMode::Exact, false, true, "Smith"},
        {"SMITHE", SeekMode::BeginsWith, false, true, "Smithers"},
        {"SMIT", SeekMode::Exact, false, false, "<eof>"},
        {"SMIT", SeekMode::Exact, true, false, "Smith"},
        {"C", SeekMode::BeginsWith, false, false, "<eof>"},
        {"C", SeekMode::BeginsWith, true, false, "Jones"},
        {"ZZ", SeekMode::BeginsWith, true, false, "<eof>"},
        {"", SeekMode::BeginsWith, false, true, "adams"},
        // No pattern characters: '%' and '_' are plain letters.
        {"A%", SeekMode::BeginsWith, false, false, "<eof>"},
        {"A_", SeekMode::BeginsWith, false, true, "A_B"},
        {"AD", SeekMode::BeginsWith, false, true, "adams"},
    };
    ASSERT_OK(m_people->SetOrder(QStringLiteral("Name")));
    // The cases share one area, so a seek must not depend on where the last one ended: after SMIT
    // has run to Eof, the next seek still lands on Smith.
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.sought);
        auto found = m_people->Seek(Value(c.sought), c.mode, c.near);
        ASSERT_OK(found);
        EXPECT_EQ(*found, c.found);
        EXPECT_EQ(name(), QString::fromUtf8(c.landsOn));
    }
}

TEST_F(SeekTest, PassesOverDeletedAndFilteredRows)
{
    ASSERT_OK(m_people->SetOrder(QStringLiteral("Name")));
    ASSERT_OK(m_people->Seek(Value("SMITH"), SeekMode::Exact));
    ASSERT_OK(m_people->Delete());
    auto found = m_people->Seek(Value("SMI"));
    ASSERT_OK(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(name(), QStringLiteral("Smithers"));

    m_people->SetFilter([](const RecordView& r) {
        return r.field(QStringLiteral("cCity")).text() != QStringLiteral("Bergen");
    });
    // Smith is deleted and Smithers is in Bergen, so no visible row matches or follows the key,
    // and even near ends at Eof.
    found = m_people->Seek(Value("SMI"), SeekMode::BeginsWith, true);
    ASSERT_OK(found);
    EXPECT_FALSE(*found);
    EXPECT_TRUE(m_people->Eof());
}

// The CityName order compares the city first and then the name. A key may give both parts or only
// the first.
TEST_F(SeekTest, CompoundAndNumericKeys)
{
    ASSERT_OK(m_people->SetOrder(QStringLiteral("CityName")));
    // The last part may be just a beginning: within Oslo, "b" finds Brown.
    auto found = m_people->Seek(std::vector<Value>{Value("Oslo"), Value("b")});
    ASSERT_OK(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(name(), QStringLiteral("Brown"));
    // With the city alone, Exact applies to that part, and the pointer lands on the first Bergen
    // row by name.
    found = m_people->Seek(Value("Bergen"), SeekMode::Exact);
    ASSERT_OK(found);
    EXPECT_EQ(name(), QStringLiteral("A_B"));
    found = m_people->Seek(std::vector<Value>{Value("Oslo"), Value("SMITH")}, SeekMode::Exact);
    ASSERT_OK(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(m_people->Field(QStringLiteral("iId")), Value(1));
    // Bergen has Smithers but no Smith, and the match in Oslo must not count.
    found = m_people->Seek(std::vector<Value>{Value("Bergen"), Value("SMITH")}, SeekMode::Exact);
    ASSERT_OK(found);
    EXPECT_FALSE(*found);

    ASSERT_OK(m_people->SetOrder(QStringLiteral("Id")));
    found = m_people->Seek(Value(4), SeekMode::Exact);
    ASSERT_OK(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(name(), QStringLiteral("Brown"));
    // 9 is above the highest id, 6, so near has no following row to land on.
    found = m_people->Seek(Value(9), SeekMode::Exact, true);
    ASSERT_OK(found);
    EXPECT_FALSE(*found);
    EXPECT_TRUE(m_people->Eof());
    // Text is not converted for a numeric tag: "4" is refused although the number 4 was found
    // above.
    EXPECT_EQ(m_people->Seek(Value("4")).error().number, kDataTypeMismatch);

    ASSERT_OK(m_people->SetOrder());
    EXPECT_EQ(m_people->Seek(Value(4)).error().number, kNoOrderSet);
}

} // namespace
} // namespace tt::data::test
