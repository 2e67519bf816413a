#include "libs/common/ErrorCommand.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "programs/common/SuiteSchema.h"
#include "shell/RuntimeSettings.h"
#include "shell/base_environment.h"
#include "shell/base_mgr_wcollection.h"
#include "shell/base_user.h"
#include "shell/base_utility.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ResultAsserts.h"
#include "tests/support/ScriptedUi.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tt::Value;
using namespace tt::shell;

namespace {

// Records the errors the installed command receives.
struct CommandLog
{
    QList<int> numbers;
    tt::fw::ScopedErrorCommand command{[this](const tt::fw::ErrorCall& call) {
        numbers << call.nError;
        return tt::fw::ErrorAnswer::Ignore;
    }};
};

QObject* named(QObject& parent, const QString& name)
{
    auto* o = new QObject(&parent);
    o->setObjectName(name);
    return o;
}

TEST(KeyedCollection, KeepsKeysAndPositionsAsTheSuiteDoes)
{
    QObject owner;
    base_mgr_wcollection c;
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.item(Value(1)), nullptr);
    QObject* a = c.Add(named(owner, u"a"_s), Value(u"A"_s));
    QObject* b = c.Add(named(owner, u"b"_s), Value(u"b"_s));
    QObject* cc = c.Add(named(owner, u"c"_s), Value(u"C"_s));
    EXPECT_EQ(c.count(), 3);
    EXPECT_EQ(c.icount, 3);
    EXPECT_EQ(c.keys(2), u"B"_s);
    EXPECT_EQ(b->objectName(), u"B"_s); // a one-word key that begins with a letter renames

    struct Find
    {
        Value index;
        int position;
    };
    const Find finds[] = {
        {Value(u" b "_s), 2}, {Value(QString(u"c"_s) + QChar(0)), 3},
        {Value(u"D"_s), 0},   {Value(0), 0},
        {Value(99), 0},       {Value(2.9), 2},
        {Value(-1), 0},
    };
    for (const Find& f : finds)
        EXPECT_EQ(c.GetItem(f.index), f.position) << f.index.text().toStdString() << " " << f.index.number();
    EXPECT_EQ(c.item(Value(0)), nullptr);

    // Removing A: the last entry takes its place.
    c.Remove(Value(u"a"_s));
    ASSERT_EQ(c.count(), 2);
    EXPECT_EQ(c.item(Value(1)), cc);
    EXPECT_EQ(c.item(Value(2)), b);
    EXPECT_EQ(c.GetItem(Value(u"c"_s)), 1);
    EXPECT_NE(a, nullptr); // the removed object itself stays
    c.Remove(Value(u"nothing"_s));
    EXPECT_EQ(c.count(), 2);

    // A key holding a blank is kept upper-cased and leaves the name alone; no key, no rename.
    QObject* spaced = c.Add(named(owner, u"spaced"_s), Value(u"two words"_s));
    QObject* unkeyed = c.Add(named(owner, u"unkeyed"_s));
    EXPECT_EQ(spaced->objectName(), u"spaced"_s);
    EXPECT_EQ(c.keys(3), u"TWO WORDS"_s);
    EXPECT_EQ(unkeyed->objectName(), u"unkeyed"_s);
    EXPECT_EQ(c.keys(4), QString());
    EXPECT_EQ(c.GetItem(Value(u"two words"_s)), 3);

    // "all" releases every object.
    QPointer<QObject> watched = spaced;
    c.Remove(Value(u"all"_s));
    EXPECT_EQ(c.count(), 0);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(c.item(Value(1)), nullptr);

    // One entry removed empties the collection.
    c.Add(named(owner, u"x"_s));
    c.Remove(Value(1));
    EXPECT_EQ(c.count(), 0);
}

TEST(KeyedCollection, AWrongIndexOrANullObjectIsError1742)
{
    CommandLog log;
    base_mgr_wcollection c;
    QObject owner;
    c.Add(named(owner, u"a"_s));
    EXPECT_EQ(c.GetItem(Value(true)), 0);
    EXPECT_EQ(c.GetItem(Value(QDate(2026, 1, 2))), 0);
    EXPECT_EQ(c.Add(nullptr, Value(u"K"_s)), nullptr);
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(log.numbers, (QList<int>{kInvalidArgument, kInvalidArgument, kInvalidArgument}));
}

class EnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override { runtimeSettings() = RuntimeSettings{false, u"BRITISH"_s, 5, true, 3}; }
    void TearDown() override
    {
        runtimeSettings() = RuntimeSettings{};
        tt::data::closeDefaultDataSession();
    }
};

TEST_F(EnvironmentTest, AppliesTheSuitesSettings)
{
    base_environment env;
    ASSERT_TRUE(env.Init());
    const RuntimeSettings& rt = runtimeSettings();
    EXPECT_TRUE(rt.century);
    EXPECT_EQ(rt.date, u"AMERICAN"_s);
    EXPECT_EQ(rt.decimals, 2);
    EXPECT_FALSE(rt.exclusive);
    EXPECT_EQ(rt.reprocess, 0);
    auto session = tt::data::defaultDataSession();
    ASSERT_OK(session);
    EXPECT_TRUE((*session)->dateEntry().fourDigitYears);

    EXPECT_EQ(env.GetDefaultSetting(u"DELETED"_s), u"ON"_s);
    EXPECT_EQ(env.GetDefaultSetting(u"typeahead"_s), u"TO 20"_s);
    EXPECT_EQ(env.GetDefaultSetting(u"nosuch"_s), QString());
    EXPECT_EQ(env.settings().size(), 22u);

    runtimeSettings().decimals = 7;
    EXPECT_TRUE(env.SetDefaultSetting(u"Decimals"_s, u"TO 4"_s)); // the stored value is applied
    EXPECT_EQ(runtimeSettings().decimals, 2);
    EXPECT_FALSE(env.SetDefaultSetting(u"nosuch"_s));
}

TEST_F(EnvironmentTest, ASettingItCannotApplyRefusesTheObjectAndNoOtherCommandHearsOfIt)
{
    struct Row
    {
        const char* property;
        const char* value;
    };
    const Row refused[] = {
        {"deleted_env", "OFF"},    {"exact_env", "ON"},          {"near_env", "ON"},
        {"null_env", "ON"},        {"century_env", "MAYBE"},     {"date_env", "TO NOWHERE"},
        {"decimals_env", "TO 99"}, {"reprocess_env", "TO x"},    {"typeahead_env", "TO twenty"},
        {"talk_env", "LOUD"},      {"refresh_env", "TO 5;QUIT"}, {"strictdate_env", "TO 3"},
        {"path_env", "TO C:\\"},   {"exclusive_env", "TO 1"},
    };
    for (const Row& r : refused) {
        SCOPED_TRACE(r.property);
        runtimeSettings() = RuntimeSettings{false, u"BRITISH"_s, 5, true, 3};
        CommandLog outside;
        base_environment env;
        env.setSetting(QString::fromLatin1(r.property), QString::fromLatin1(r.value));
        EXPECT_FALSE(env.Init());
        EXPECT_TRUE(outside.numbers.isEmpty());
        // The others are still applied.
        EXPECT_EQ(runtimeSettings().decimals, QByteArray(r.property) == "decimals_env" ? 5 : 2);
    }
    // Accepted forms of the checked settings.
    base_environment env;
    env.setSetting(u"Refresh_ENV"_s, u"to 5, 10"_s);
    env.setSetting(u"helpfilter_env"_s, u"TO something"_s);
    env.setSetting(u"date_env"_s, u"TO ansi"_s);
    EXPECT_TRUE(env.SetEnv());
    EXPECT_EQ(runtimeSettings().date, u"ANSI"_s);
}

TEST(Utility, ComparesFileTimesToTheSecond)
{
    tt::test::ProgramFolder folder;
    folder.write(u"a.txt"_s, "a");
    folder.write(u"b.txt"_s, "b");
    const auto stamp = [&](const QString& name, const QDateTime& when) {
        QFile f(folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QDateTime noon(QDate(2026, 3, 4), QTime(12, 0, 0));
    base_utility util;
    struct Row
    {
        QDateTime first, second;
        bool newer;
    };
    const Row rows[] = {
        {noon, noon, false},
        {noon.addMSecs(400), noon, false}, // the same second
        {noon.addSecs(1), noon, true},
        {noon, noon.addSecs(1), false},
        {noon.addDays(1).addSecs(-3600), noon, true}, // a later date, an earlier hour
    };
    for (const Row& r : rows) {
        stamp(u"a.txt"_s, r.first);
        stamp(u"b.txt"_s, r.second);
        EXPECT_EQ(util.NewerFile(folder.file(u"a.txt"_s), folder.file(u"b.txt"_s)), r.newer)
            << r.first.toString(Qt::ISODateWithMs).toStdString();
    }
    EXPECT_TRUE(util.NewerFile(folder.file(u"a.txt"_s), folder.file(u"missing.txt"_s)));
    EXPECT_FALSE(util.NewerFile(folder.file(u"missing.txt"_s), folder.file(u"b.txt"_s)));
    EXPECT_FALSE(util.MoveFile());
}

TEST(Utility, CopiesOverTheDestinationWhileItSaysSo)
{
    tt::test::ProgramFolder folder;
    tt::test::ScriptedUi ui;
    CommandLog outside;
    folder.write(u"new.dll"_s, "fresh bytes");
    folder.write(u"old.dll"_s, "stale");
    base_utility util;
    EXPECT_TRUE(util.CopyFile(folder.file(u"new.dll"_s), folder.file(u"old.dll"_s)));
    EXPECT_EQ(folder.read(u"old.dll"_s), "fresh bytes");
    ASSERT_GE(ui.interactions().size(), 2);
    EXPECT_EQ(ui.interactions()[0].text,
              u"One moment please...\rUpdating "_s + folder.file(u"old.dll"_s) + u" ..."_s);
    EXPECT_EQ(ui.interactions().back().kind, tt::ui::ScriptedUserInterface::Kind::ClearWaitWindow);

    EXPECT_FALSE(util.CopyFile(folder.file(u"missing.dll"_s), folder.file(u"old.dll"_s)));
    EXPECT_EQ(folder.read(u"old.dll"_s), "fresh bytes");
    EXPECT_TRUE(outside.numbers.isEmpty()); // the copy's own command took the failure
    EXPECT_EQ(ui.interactions().back().kind, tt::ui::ScriptedUserInterface::Kind::ClearWaitWindow);
}

TEST(Utility, OpensDatabasesByTheirNameInTheLocationTable)
{
    tt::test::ProgramFolder folder;
    tt::test::ScriptedUi ui;
    ASSERT_OK(tt::ensureCommonDatabase());
    {
        auto s = tt::data::defaultDataSession();
        ASSERT_OK(s);
        auto table = tt::data::openFreeTable(**s, tt::dbLocatePath(), tt::dbLocateSchema());
        ASSERT_OK(table);
        ASSERT_OK((*table)->insertRow(
            {{u"DBName"_s, Value(u"QLSCOMMON"_s)}, {u"Path"_s, Value(tt::folders().gcDefaultDataPath)}}));
        ASSERT_OK((*table)->insertRow(
            {{u"DBName"_s, Value(u"SECURITY"_s)}, {u"Path"_s, Value(tt::folders().gcDefaultDataPath)}}));
    }
    base_utility util;
    EXPECT_TRUE(util.DBOpen(u"qlscommon"_s));
    auto standard = tt::data::defaultDataSession();
    ASSERT_OK(standard);
    EXPECT_NE((*standard)->databaseAt(tt::commonDatabasePath()), nullptr);

    ui.expectMessageBox(tt::ui::kAnswerOk)
        .text(u"Sorry, database SECURITY does not exist!\rPlease call Systems Support ASAP!"_s)
        .title(u"Database Open Failure"_s)
        .style(tt::ui::kButtonsOk);
    EXPECT_FALSE(util.DBOpen(u"Security"_s));
    ui.expectMessageBox(tt::ui::kAnswerOk)
        .text(u"Sorry, unable to open database: ../QLSCOMMON\rPlease call Systems Support ASAP!"_s)
        .title(u"Database Open Failure"_s);
    EXPECT_FALSE(util.DBOpen(u"../qlscommon"_s));
    (*standard)->closeAll();
    tt::data::closeDefaultDataSession();
}

TEST(User, HoldsTheLoggedInUserAndKeepsTheRightPartsAtLogOut)
{
    base_user user;
    EXPECT_EQ(user.UserId(), QString());
    EXPECT_FALSE(user.Supervisor());
    EXPECT_EQ(user.AccessLevel, u"0"_s);

    struct Id
    {
        const char* id;
        bool taken;
    };
    const Id ids[] = {{"DRJ", true},   {"A1b2", true}, {"", true},   {"TOOLONG", false},
                      {"../x", false}, {"A B", false}, {"É1", false}};
    for (const Id& i : ids) {
        ASSERT_TRUE(user.setUserId(u"KEEP"_s));
        EXPECT_EQ(user.setUserId(QString::fromUtf8(i.id)), i.taken) << i.id;
        EXPECT_EQ(user.UserId(), i.taken ? QString::fromUtf8(i.id) : u"KEEP"_s) << i.id;
    }

    ASSERT_TRUE(user.setUserId(u"DRJ"_s));
    user.setUserName(u"Dr. Jones"_s);
    user.Ext = u"12"_s;
    user.Pager = u"555"_s;
    user.Email = u"drj@practice.test"_s;
    user.cErxUserName = u"jones.erx"_s;
    user.AccessLevel = u"3"_s;
    user.setSupervisor(true);
    EXPECT_EQ(user.property(u"email"_s), Value(u"drj@practice.test"_s));
    EXPECT_EQ(user.property(u"SUPERVISOR"_s), Value(true));
    EXPECT_FALSE(user.property(u"Password"_s).has_value());

    user.NewUser(); // this class has no USER_ properties
    EXPECT_EQ(user.UserId(), u"DRJ"_s);
    EXPECT_EQ(user.Email, u"drj@practice.test"_s);

    user.loggedOut();
    for (const char* emptied : {"UserId", "UserName", "Ext", "Pager", "Email"})
        EXPECT_EQ(user.property(QString::fromLatin1(emptied)), Value(QString())) << emptied;
    EXPECT_FALSE(user.Supervisor());
    EXPECT_EQ(user.cErxUserName, u"jones.erx"_s);
    EXPECT_EQ(user.AccessLevel, u"3"_s);

    // A derived user's USER_ properties are reset.
    user.setProperty("User_Color", u"blue"_s);
    user.setProperty("Theme", u"dark"_s);
    user.NewUser();
    EXPECT_EQ(user.property(u"user_color"_s), Value(QString()));
    EXPECT_EQ(user.property(u"theme"_s), Value(u"dark"_s));
}

} // namespace
