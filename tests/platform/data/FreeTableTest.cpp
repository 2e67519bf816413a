#include "platform/data/FreeTable.h"

#include "DataFixture.h"

#include "platform/data/SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace tt::data::test {
namespace {

using FreeTableTest = DataFixture;

TableSchema formDim()
{
    return TableSchema{
        QStringLiteral("FormDim"),
        {FieldDef::character(QStringLiteral("UserId"), 4),
         FieldDef::character(QStringLiteral("FormName"), 128), FieldDef::integer(QStringLiteral("Height")),
         FieldDef::integer(QStringLiteral("Top"))},
        {IndexTag{QStringLiteral("FormName"),
                  {KeyPart{QStringLiteral("UserId"), false}, KeyPart{QStringLiteral("FormName"), true}},
                  false}}};
}

TEST_F(FreeTableTest, IsCreatedOnFirstUseAndClosedWithItsLastWorkArea)
{
    const QString path = file(QStringLiteral("FormDim"));
    {
        auto s = DataSession::create();
        ASSERT_OK(s);
        auto t = openFreeTable(**s, path, formDim());
        ASSERT_OK(t);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_TRUE((*t)->Eof());
        ASSERT_OK((*t)->AppendBlank());
        ASSERT_OK((*t)->Replace({{QStringLiteral("UserId"), Value("    ")},
                                 {QStringLiteral("FormName"), Value("frmMain")},
                                 {QStringLiteral("Top"), Value(-1)}}));
        (*s)->close(*t);
        EXPECT_TRUE((*s)->databases().empty());
    }
    EXPECT_EQ(filesBesideLockFiles(), QStringList{QStringLiteral("FormDim")});

    auto s = DataSession::create();
    ASSERT_OK(s);
    auto t = openFreeTable(**s, path, formDim(), QStringLiteral("Dims"));
    ASSERT_OK(t);
    EXPECT_EQ((*t)->alias(), QStringLiteral("Dims"));
    ASSERT_OK((*t)->SetOrder(QStringLiteral("FormName")));
    // The whole key: four blank user id characters and the upper-cased window name.
    auto found = (*t)->Seek(std::vector<Value>{Value("    "), Value("FRMMAIN")}, SeekMode::Exact);
    ASSERT_OK(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ((*t)->Field(QStringLiteral("Top")), Value(-1));
}

// A table's indexes as its file holds them, read in the session that has it open.
int indexCount(DataSession& session, WorkArea& table)
{
    QSqlQuery q(session.connection());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM ") +
                       SqlDialect::qualified(table.database()->name(), QStringLiteral("sqlite_master")) +
                       QStringLiteral(" WHERE type = 'index'")));
    EXPECT_TRUE(q.next());
    return q.value(0).toInt();
}

// Opening a file again skips the look at its tables only while nothing wrote to it.
TEST_F(FreeTableTest, AFileWrittenSinceItsLastOpeningHasItsTablesCheckedAgain)
{
    const QString path = file(QStringLiteral("FormDim"));
    auto s = DataSession::create();
    ASSERT_OK(s);
    {
        auto t = openFreeTable(**s, path, formDim());
        ASSERT_OK(t);
        EXPECT_EQ(indexCount(**s, **t), 1);
        // Someone else's program drops the index.
        ASSERT_OK((*s)->exec(QStringLiteral("DROP INDEX ") +
                                 SqlDialect::qualified((*t)->database()->name(),
                                                       SqlDialect::indexName(QStringLiteral("FormDim"),
                                                                             QStringLiteral("FormName"))),
                             {}, QString()));
        EXPECT_EQ(indexCount(**s, **t), 0);
        (*s)->close(*t);
    }
    auto t = openFreeTable(**s, path, formDim());
    ASSERT_OK(t);
    EXPECT_EQ(indexCount(**s, **t), 1) << "the index is made again";
}

} // namespace
} // namespace tt::data::test
