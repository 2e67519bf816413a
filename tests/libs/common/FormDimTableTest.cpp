#include "libs/common/FormDimTable.h"

#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "tests/libs/common/Printers.h"
#include "tests/support/ProgramFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace tt;
using namespace tt::fw;

namespace {
qint64 rowCount(const QString& path)
{
    auto session = data::DataSession::create();
    if (!session)
        return -1;
    auto db = (*session)->openDatabase(
        path, data::DatabaseSchema{QStringLiteral("FormDim"), {FormDimTable::schema()}},
        data::ContainerKind::FreeTable);
    if (!db)
        return -1;
    auto area = (*session)->openTable(**db, QStringLiteral("FormDim"));
    if (!area)
        return -1;
    auto n = (*area)->RecCount();
    return n ? *n : -1;
}
} // namespace

TEST(FormDimTable, CreatedOnFirstUseAndRoundTrips)
{
    test::ProgramFolder folder;
    FormDimTable table(folder.path());
    EXPECT_EQ(table.path(), folder.file(FormDimTable::fileName()));

    const FormDimKey main{QString(), QStringLiteral("FRMTAVRELTRANS")};
    auto none = table.find(main);
    ASSERT_TRUE(none) << none.error().message.toStdString();
    EXPECT_FALSE(*none);
    EXPECT_TRUE(QFileInfo::exists(table.path()));

    const FormDimRow first{main, QStringLiteral("01.00.00"), FormGeometry{600, 800, 12, 34}};
    ASSERT_TRUE(table.save(first));
    const FormDimRow second{main, QStringLiteral("01.00.01"), FormGeometry{500, 700, 0, 5}};
    ASSERT_TRUE(FormDimTable(folder.path()).save(second)); // another window, same row

    auto back = table.find(main);
    ASSERT_TRUE(back && *back);
    EXPECT_EQ((*back)->key, main);
    EXPECT_EQ((*back)->SVersion, QStringLiteral("01.00.01"));
    EXPECT_EQ((*back)->geometry, (FormGeometry{500, 700, 0, 5}));
    EXPECT_EQ(rowCount(table.path()), 1);

    // Another user, and a name that only begins like the first, are rows of their own.
    const FormDimKey other{QStringLiteral("ADM"), QStringLiteral("FRMTAVRELTRANS")};
    const FormDimKey longer{QString(), QStringLiteral("FRMTAVRELTRANS2")};
    EXPECT_FALSE(*table.find(other));
    EXPECT_FALSE(*table.find(FormDimKey{QString(), QStringLiteral("FRMTAVREL")}));
    ASSERT_TRUE(table.save(FormDimRow{other, QStringLiteral("01.00.00"), FormGeometry{1, 2, 3, 4}}));
    ASSERT_TRUE(table.save(FormDimRow{longer, QStringLiteral("01.00.00"), FormGeometry{5, 6, 7, 8}}));
    EXPECT_EQ((*table.find(other))->geometry, (FormGeometry{1, 2, 3, 4}));
    EXPECT_EQ((*table.find(main))->geometry, (FormGeometry{500, 700, 0, 5}));
    EXPECT_EQ(rowCount(table.path()), 3);

    // Saving the row as it stands leaves the file untouched; a change is written.
    const QDateTime written = QFileInfo(table.path()).lastModified();
    QThread::msleep(20);
    ASSERT_TRUE(table.save(second));
    EXPECT_EQ(QFileInfo(table.path()).lastModified(), written);
    ASSERT_TRUE(table.save(FormDimRow{main, QStringLiteral("01.00.01"), FormGeometry{500, 701, 0, 5}}));
    EXPECT_NE(QFileInfo(table.path()).lastModified(), written);
    EXPECT_EQ((*table.find(main))->geometry, (FormGeometry{500, 701, 0, 5}));
}

// A row saved as it was found is left alone only while the file saw no write: a row another
// program changed meanwhile is written back.
TEST(FormDimTable, ASaveAsFoundWritesWhenTheFileChangedMeanwhile)
{
    test::ProgramFolder folder;
    FormDimTable table(folder.path());
    const FormDimKey main{QString(), QStringLiteral("FRMTAVRELTRANS")};
    const FormDimRow opened{main, QStringLiteral("01.00.00"), FormGeometry{600, 800, 12, 34}};
    ASSERT_TRUE(table.save(opened));
    ASSERT_TRUE(table.find(main));

    {
        auto session = data::DataSession::create();
        ASSERT_TRUE(session);
        auto db = (*session)->openDatabase(
            table.path(), data::DatabaseSchema{QStringLiteral("FormDim"), {FormDimTable::schema()}},
            data::ContainerKind::FreeTable);
        ASSERT_TRUE(db);
        auto area = (*session)->openTable(**db, QStringLiteral("FormDim"));
        ASSERT_TRUE(area);
        ASSERT_TRUE((*area)->Replace({{QStringLiteral("Width"), Value(900)}}));
    }

    ASSERT_TRUE(table.save(opened));
    EXPECT_EQ((*table.find(main))->geometry, opened.geometry);
}

TEST(FormDimTable, AnUnusableFileIsAnError)
{
    test::ProgramFolder folder;
    folder.write(FormDimTable::fileName(), "this is no database file at all, just some text");
    FormDimTable table(folder.path());
    EXPECT_FALSE(table.find(FormDimKey{QString(), QStringLiteral("X")}));
    EXPECT_FALSE(table.save(FormDimRow{FormDimKey{QString(), QStringLiteral("X")}, {}, {}}));
}
