#include "platform/data/Keys.h"

#include "DataFixture.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataError.h"

#include <QSet>

#include <mutex>
#include <thread>

namespace tt::data::test {
namespace {

using KeysTest = DataFixture;

TEST_F(KeysTest, TheNextKeyIsTheLargestStoredOnePlusOne)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* pets = use(*s, QStringLiteral("Pets"));
    ASSERT_TRUE(pets);
    EXPECT_EQ(nextKey(*pets, QStringLiteral("iPetId")).value_or(-1), 1);
    for (qint64 expected : {1, 2, 3}) {
        auto key =
            insertWithNextKey(*pets, QStringLiteral("iPetId"), {{QStringLiteral("cPetName"), Value("Rex")}});
        ASSERT_OK(key);
        EXPECT_EQ(*key, expected);
        // The pointer stands on the new row.
        EXPECT_EQ(pets->Field(QStringLiteral("iPetId")), Value(expected));
        EXPECT_EQ(pets->Field(QStringLiteral("cPetName")).text(), QStringLiteral("Rex"));
    }
    // A marked row does not count: the largest key comes back.
    ASSERT_OK(pets->Delete());
    EXPECT_EQ(nextKey(*pets, QStringLiteral("iPetId")).value_or(-1), 3);
    // Pending rows in a buffer count only when asked.
    ASSERT_OK(pets->SetBuffering(BufferMode::Table));
    ASSERT_OK(pets->AppendBlank());
    ASSERT_OK(pets->Replace(QStringLiteral("iPetId"), Value(50)));
    EXPECT_EQ(nextKey(*pets, QStringLiteral("iPetId")).value_or(-1), 3);
    EXPECT_EQ(nextKey(*pets, QStringLiteral("iPetId"), PendingRows::Count).value_or(-1), 51);

    EXPECT_EQ(nextKey(*pets, QStringLiteral("cPetName")).error().number, kDataTypeMismatch);
    EXPECT_EQ(nextKey(*pets, QStringLiteral("nope")).error().number, kFieldNotFound);
}

TEST_F(KeysTest, TheNextValueCountsOnlyTheRowsMatchingTheCondition)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* batches = use(*s, QStringLiteral("Batches"));
    ASSERT_TRUE(batches);
    const QDate yesterday(2024, 3, 9);
    const QDate today(2024, 3, 10);
    for (int i = 0; i < 5; ++i)
        ASSERT_OK(insertWithNextValue(*batches, QStringLiteral("nBatchNumber"), QStringLiteral("dBatchDate"),
                                      Value(yesterday)));
    EXPECT_EQ(nextValue(*batches, QStringLiteral("nBatchNumber"), QStringLiteral("dBatchDate"), Value(today))
                  .value_or(-1),
              1);
    auto first = insertWithNextValue(*batches, QStringLiteral("nBatchNumber"), QStringLiteral("dBatchDate"),
                                     Value(today), {{QStringLiteral("cOrigFileName"), Value("a.txt")}});
    ASSERT_OK(first);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(batches->Field(QStringLiteral("dBatchDate")), Value(today));
    EXPECT_EQ(batches->Field(QStringLiteral("cOrigFileName")).text(), QStringLiteral("a.txt"));
    auto second = insertWithNextValue(*batches, QStringLiteral("nBatchNumber"), QStringLiteral("dBatchDate"),
                                      Value(today));
    ASSERT_OK(second);
    EXPECT_EQ(*second, 2);
    ASSERT_OK(batches->Delete());
    EXPECT_EQ(nextValue(*batches, QStringLiteral("nBatchNumber"), QStringLiteral("dBatchDate"), Value(today))
                  .value_or(-1),
              2);
    EXPECT_EQ(
        nextValue(*batches, QStringLiteral("nBatchNumber"), QStringLiteral("dBatchDate"), Value(yesterday))
            .value_or(-1),
        6);
    // A number too wide for the field is refused and no row is written.
    ASSERT_OK(batches->AppendBlank());
    ASSERT_OK(batches->Replace({{QStringLiteral("dBatchDate"), Value(QDate(2024, 1, 1))},
                                {QStringLiteral("nBatchNumber"), Value(999)}}));
    const qint64 rows = batches->RecCount().value_or(-1);
    auto wide = insertWithNextValue(*batches, QStringLiteral("nBatchNumber"), QStringLiteral("dBatchDate"),
                                    Value(QDate(2024, 1, 1)));
    ASSERT_FALSE(wide);
    EXPECT_EQ(wide.error().number, kNumericOverflow);
    EXPECT_EQ(batches->RecCount().value_or(-1), rows);
}

TEST_F(KeysTest, AKeyNeverGivenAgainCountsTheMarkedRowsToo)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* pets = use(*s, QStringLiteral("Pets"));
    ASSERT_TRUE(pets);
    for (int i = 0; i < 3; ++i)
        ASSERT_OK(insertWithNextKey(*pets, QStringLiteral("iPetId")));
    ASSERT_OK(pets->Delete()); // the largest key, 3
    EXPECT_EQ(nextKey(*pets, QStringLiteral("iPetId")).value_or(-1), 3);
    EXPECT_EQ(nextKey(*pets, QStringLiteral("iPetId"), PendingRows::Ignore, DeletedRows::Count).value_or(-1),
              4);

    // The appended rows in the buffer, reached by their numbers.
    ASSERT_OK(pets->SetBuffering(BufferMode::Table));
    for (int key : {7, 9}) {
        ASSERT_OK(pets->AppendBlank());
        ASSERT_OK(pets->Replace(QStringLiteral("iPetId"), Value(key)));
    }
    EXPECT_EQ(nextKey(*pets, QStringLiteral("iPetId"), PendingRows::Count, DeletedRows::Count).value_or(-1),
              10);
    const std::vector<qint64> appended = pets->pendingAppendedRecnos();
    ASSERT_EQ(appended.size(), 2u);
    ASSERT_OK(pets->Go(appended[0]));
    EXPECT_EQ(pets->Field(QStringLiteral("iPetId")), Value(7));
    ASSERT_OK(pets->Delete());
    EXPECT_EQ(pets->pendingAppendedRecnos(), std::vector<qint64>{appended[1]});
}

// Two workstations take keys at the same moment: each in its own thread and connection.
TEST_F(KeysTest, KeysTakenByTwoSessionsAtOnceAreNeverTheSame)
{
    {
        auto setup = openSession(); // creates the file before the race
        ASSERT_TRUE(setup);
    }
    constexpr int kEach = 60;
    std::mutex lock;
    QList<qint64> keys;
    QList<qint64> batchNumbers;
    QStringList errors;
    auto worker = [&] {
        auto s = DataSession::create();
        auto fail = [&](const QString& e) {
            std::lock_guard g(lock);
            errors << e;
        };
        if (!s)
            return fail(s.error().message);
        auto db = (*s)->openDatabase(dbPath(), shopSchema());
        if (!db)
            return fail(db.error().message);
        auto pets = (*s)->openTable(**db, QStringLiteral("Pets"));
        auto batches = (*s)->openTable(**db, QStringLiteral("Batches"));
        if (!pets || !batches)
            return fail(QStringLiteral("open failed"));
        for (int i = 0; i < kEach; ++i) {
            auto key = insertWithNextKey(**pets, QStringLiteral("iPetId"));
            auto number = insertWithNextValue(**batches, QStringLiteral("nBatchNumber"),
                                              QStringLiteral("dBatchDate"), Value(QDate(2024, 3, 10)));
            std::lock_guard g(lock);
            if (!key || !number) {
                errors << (key ? number.error().message : key.error().message);
                return;
            }
            keys << *key;
            batchNumbers << *number;
        }
    };
    std::thread one(worker);
    std::thread two(worker);
    one.join();
    two.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    std::sort(keys.begin(), keys.end());
    std::sort(batchNumbers.begin(), batchNumbers.end());
    QList<qint64> expected;
    for (int i = 1; i <= 2 * kEach; ++i)
        expected << i;
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(batchNumbers, expected);
}

TEST_F(KeysTest, AFileHeldByAnotherWriterFailsAfterTheBusyTimeout)
{
    auto holder = openSession();
    auto waiter = openSession(200);
    ASSERT_TRUE(holder && waiter);
    WorkArea* pets = use(*waiter, QStringLiteral("Pets"));
    ASSERT_TRUE(pets);
    ASSERT_OK(holder->beginTransaction());
    auto key = insertWithNextKey(*pets, QStringLiteral("iPetId"));
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().number, kFileAccessDenied);
    EXPECT_FALSE(waiter->inTransaction());
    ASSERT_OK(holder->rollbackTransaction());
    EXPECT_EQ(insertWithNextKey(*pets, QStringLiteral("iPetId")).value_or(-1), 1);
}

} // namespace
} // namespace tt::data::test
