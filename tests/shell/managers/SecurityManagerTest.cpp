// The security manager over a real Security database: the password check with its lock-out,
// the stamps, rights and secured items, the change of user.

#include "platform/data/DataError.h"
#include "platform/data/FreeTable.h"
#include "shell/PasswordStore.h"
#include "shell/ShellTables.h"
#include "shell/base_security_mgr.h"
#include "shell/base_user.h"
#include "shell/ui/login.h"
#include "tests/shell/managers/SecurityRows.h"
#include "tests/shell/managers/managers_app.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/ResultAsserts.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tt::Value;
using namespace tt::shell;
using namespace tt::shell::test;

namespace {

// Drives the manager with two views of one database: rows works in a session of its own and stands
// for another workstation, while app and its managers use theirs. A test adds rows first, calls
// start(), then logs users in through attempt() or choose() and reads the outcome back through
// rows.
class SecurityManagerTest : public ShellAppFixture
{
public:
    void SetUp() override
    {
        ShellAppFixture::SetUp();
        // Equal to the count SecurityRows::addUser hashes with. A higher setting would make
        // checkPassword ask for a rewrite at login, as PasswordStoreTest shows, and a low count
        // keeps the tests quick.
        setPasswordIterations(1000);
        rows = std::make_unique<SecurityRows>(dataFolder());
    }
    void TearDown() override
    {
        app.reset();
        rows.reset();
        // The setting is not held by the fixture, so it is put back for the tests that follow.
        setPasswordIterations(0);
        ShellAppFixture::TearDown();
    }
    // Can be called again after app.reset() to play a restart; security is then taken anew from
    // the new object. An ASSERT that fails here ends start() and not the test that called it.
    void start()
    {
        app = std::make_unique<managers_app>();
        ASSERT_TRUE(app->Init({Value(dataFolder()), Value(u"2.5"_s)}));
        tt::setApplicationObject(app.get());
        security = app->security();
        ASSERT_NE(security, nullptr);
    }
    // Puts the manager's Users on the user, as the login list does.
    void choose(const QString& id)
    {
        tt::data::WorkArea* users = security->users();
        ASSERT_NE(users, nullptr);
        auto found =
            users->Locate([&](const tt::data::RecordView& r) { return r.field(u"UserId").text() == id; });
        ASSERT_OK(found);
        ASSERT_TRUE(*found) << id.toStdString();
    }
    LoginOutcome::Kind attempt(const QString& id, const QString& password, bool supervisorsOnly = false)
    {
        choose(id);
        return security->checkLogin(password, supervisorsOnly).kind;
    }
    QString loggedIn() const { return app->user()->UserId(); }
    QString stored(const QString& id) { return rows->user(id)->Field(u"Password").text(); }
    // A user without a LoginFailures row counts as 0, so a count not yet begun and one cleared by
    // a login look the same here.
    int failures(const QString& id)
    {
        tt::data::WorkArea* f = rows->table(u"LoginFailures"_s);
        auto found =
            f->Locate([&](const tt::data::RecordView& r) { return r.field(u"UserId").text() == id; });
        return found && *found ? int(f->Field(u"nFailures").number()) : 0;
    }

    std::unique_ptr<SecurityRows> rows;
    std::unique_ptr<managers_app> app;
    // Belongs to app and is dead once app is reset.
    base_security_mgr* security = nullptr;
};

TEST(PasswordStoreTest, KnownAnswersAndTheStoredForms)
{
    // CRC-16/XMODEM as Python's binascii.crc_hqx(data, 0) gives it.
    EXPECT_EQ(crc16Xmodem("SECRET"), 41453);
    // The checksum starts from 0, so an empty password gives 0; that is why a stored "0" passes
    // below as a legacy blank password.
    EXPECT_EQ(crc16Xmodem(""), 0);
    // Spaces are trimmed and letters raised before the checksum, so this equals SECRET above, kept
    // as decimal text.
    EXPECT_EQ(legacyPasswordValue(u"  secret "_s), u"41453"_s);
    // Trimmed, upper case, eight characters at most, Windows-1252.
    EXPECT_EQ(normalisedPassword(u" abcdefghij "_s), QByteArray("ABCDEFGH"));
    // The accented letter is raised to its capital, byte C9, and the euro sign is byte 80 in
    // Windows-1252; UTF-8 would give two and three bytes.
    EXPECT_EQ(normalisedPassword(u"é€"_s), QByteArray("\xC9\x80"));

    auto hash = hashPassword(u"secret"_s, 1000);
    ASSERT_OK(hash);
    // Four parts joined by dollar signs: scheme, iterations, salt and hash, with the salt 16 bytes
    // long in base64.
    const QStringList parts = hash->split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], u"pbkdf2-sha256"_s);
    EXPECT_EQ(parts[1], u"1000"_s);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    auto again = hashPassword(u"secret"_s, 1000);
    ASSERT_OK(again);
    EXPECT_NE(*hash, *again) << "a fresh salt each time";

    setPasswordIterations(1000);
    EXPECT_EQ(checkPassword(*hash, u"SECRET"_s), PasswordMatch::Yes);
    EXPECT_EQ(checkPassword(*hash, u"secret  "_s), PasswordMatch::Yes);
    EXPECT_EQ(checkPassword(*hash, u"secreT1"_s), PasswordMatch::No);
    EXPECT_EQ(checkPassword(*hash, u""_s), PasswordMatch::No);
    EXPECT_EQ(checkPassword(u"41453"_s, u"secret"_s), PasswordMatch::YesRewrite);
    EXPECT_EQ(checkPassword(u"0"_s, u""_s), PasswordMatch::YesRewrite) << "a legacy blank password";
    // The password still matches, but 1000 is below the 2000 now asked for, so the caller is told
    // to store a new hash.
    setPasswordIterations(2000);
    EXPECT_EQ(checkPassword(*hash, u"SECRET"_s), PasswordMatch::YesRewrite)
        << "fewer iterations than new hashes";
    setPasswordIterations(0);
    // Stored values that cannot be read give No instead of an error: blanks, a count that is no
    // number, empty or invalid base64 parts, a negative value, 99999 beyond the 65535 a 16-bit
    // checksum can reach, and plain letters.
    for (const QString& bad : {u""_s, u"   "_s, u"pbkdf2-sha256$x$AAAA$AAAA"_s, u"pbkdf2-sha256$1000$$"_s,
                               u"pbkdf2-sha256$1000$!!$AAAA"_s, u"-41453"_s, u"99999"_s, u"abc"_s})
        EXPECT_EQ(checkPassword(bad, u"secret"_s), PasswordMatch::No) << bad.toStdString();
}

TEST_F(SecurityManagerTest, PasswordsFailuresAndTheLockOut)
{
    rows->addUser(u"ANN"_s, u"Ann Able"_s, u"apple"_s);
    rows->addUser(u"BOB"_s, u"Bob Baker"_s, u"berry"_s);
    rows->addUser(u"SUP"_s, u"Sue Super"_s, u"boss"_s, true);
    rows->addUserStored(u"OLD"_s, u"Old Timer"_s, legacyPasswordValue(u"ACQ"_s));
    rows->addUserStored(u"NIL"_s, u"No Password"_s, QString());
    start();

    // Lower case typed, upper case stored; a login clears the count.
    EXPECT_EQ(attempt(u"ANN"_s, u"wrong"_s), LoginOutcome::WrongPassword);
    EXPECT_EQ(failures(u"ANN"_s), 1);
    EXPECT_EQ(attempt(u"ANN"_s, u"apple"_s), LoginOutcome::LoggedIn);
    EXPECT_EQ(loggedIn(), u"ANN"_s);
    // Without this reset the next two failures would make three and lock Ann out too early.
    EXPECT_EQ(failures(u"ANN"_s), 0);
    security->Logout();

    // Another user's failures are their own.
    EXPECT_EQ(attempt(u"ANN"_s, u"x"_s), LoginOutcome::WrongPassword);
    EXPECT_EQ(attempt(u"ANN"_s, u"y"_s), LoginOutcome::WrongPassword);
    EXPECT_EQ(attempt(u"BOB"_s, u"z"_s), LoginOutcome::WrongPassword);
    EXPECT_EQ(failures(u"BOB"_s), 1);
    EXPECT_EQ(failures(u"ANN"_s), 2);
    // The third in a row locks Ann out: her right password is not even checked.
    choose(u"ANN"_s);
    EXPECT_EQ(security->checkLogin(u"q"_s).failures, 3);
    choose(u"ANN"_s);
    const LoginOutcome locked = security->checkLogin(u"apple"_s);
    EXPECT_EQ(locked.kind, LoginOutcome::LockedOut);
    // The clock has not moved since the third failure, so the lock runs exactly 900 seconds from
    // now.
    EXPECT_EQ(locked.until, m_clock.now().addSecs(15 * 60));
    EXPECT_TRUE(loggedIn().isEmpty());

    // A second application object (a restart, another workstation) sees the lock as well.
    app.reset();
    // The new object gets nothing from memory: the lock has to come from the database. rows keeps
    // its own session and stays usable.
    tt::data::closeDefaultDataSession();
    start();
    m_clock.advance(14min);
    EXPECT_EQ(attempt(u"ANN"_s, u"apple"_s), LoginOutcome::LockedOut);
    // 14 + 1 = 15 minutes: at the very moment of until the lock is over, and the attempt made at
    // 14 has not lengthened it.
    m_clock.advance(1min);
    EXPECT_EQ(attempt(u"ANN"_s, u"apple"_s), LoginOutcome::LoggedIn);
    security->Logout();

    // A legacy checksum is accepted once and replaced by a hash in the same write; a password
    // of the same checksum is then refused.
    EXPECT_EQ(attempt(u"OLD"_s, u"acq"_s), LoginOutcome::LoggedIn);
    EXPECT_TRUE(stored(u"OLD"_s).startsWith(u"pbkdf2-sha256$1000$"_s));
    security->Logout();
    EXPECT_EQ(attempt(u"OLD"_s, u"PAA"_s), LoginOutcome::WrongPassword);
    EXPECT_EQ(attempt(u"OLD"_s, u"ACQ"_s), LoginOutcome::LoggedIn);
    security->Logout();

    // An empty stored value never matches, not even a blank password.
    EXPECT_EQ(attempt(u"NIL"_s, QString()), LoginOutcome::WrongPassword);
    // Counting z above, this is Bob's second wrong password, short of the three that lock, so the
    // refusal below comes from the supervisor rule.
    EXPECT_EQ(attempt(u"BOB"_s, QString()), LoginOutcome::WrongPassword);

    // Supervisors only: a supervisor passes, nobody else.
    EXPECT_EQ(attempt(u"BOB"_s, u"berry"_s, true), LoginOutcome::Failed);
    EXPECT_EQ(attempt(u"SUP"_s, u"boss"_s, true), LoginOutcome::LoggedIn);
    EXPECT_TRUE(app->user()->Supervisor());
}

TEST_F(SecurityManagerTest, ALoginThatCannotBeWrittenLogsNobodyIn)
{
    rows->addUserStored(u"OLD"_s, u"Old Timer"_s, legacyPasswordValue(u"ACQ"_s));
    rows->addUser(u"ANN"_s, u"Ann Able"_s, u"apple"_s);
    start();
    // Another workstation holds the row while the legacy value is to be replaced.
    ASSERT_NE(rows->user(u"OLD"_s), nullptr);
    ASSERT_OK(rows->user(u"OLD"_s)->LockRow());
    // The password is right, so the outcome is Failed and not WrongPassword: the new hash cannot
    // be written, and the login is given up with the old value and the count untouched.
    EXPECT_EQ(attempt(u"OLD"_s, u"ACQ"_s), LoginOutcome::Failed);
    EXPECT_TRUE(loggedIn().isEmpty());
    EXPECT_EQ(stored(u"OLD"_s), legacyPasswordValue(u"ACQ"_s));
    EXPECT_EQ(failures(u"OLD"_s), 0) << "not counted";
    rows->user(u"OLD"_s)->UnlockRow();
    EXPECT_EQ(attempt(u"OLD"_s, u"ACQ"_s), LoginOutcome::LoggedIn);
    security->Logout();

    // The user's row removed after the list was read.
    choose(u"ANN"_s);
    ASSERT_OK(rows->user(u"ANN"_s)->Delete());
    EXPECT_EQ(security->checkLogin(u"apple"_s).kind, LoginOutcome::Failed);
    EXPECT_TRUE(loggedIn().isEmpty());
}

TEST_F(SecurityManagerTest, StampsCaptionsAndALogoutUnderAnothersLock)
{
    rows->addUser(u"ANN"_s, u"Ann Able"_s, u"apple"_s);
    start();
    const QDateTime loginTime = m_clock.now();
    ASSERT_EQ(attempt(u"ANN"_s, u"apple"_s), LoginOutcome::LoggedIn);
    // user() returns the Users work area standing on Ann, not a copy of the row, so she is located
    // again before the later reads.
    tt::data::WorkArea* row = rows->user(u"ANN"_s);
    EXPECT_EQ(row->Field(u"Status").text(), u"I"_s);
    EXPECT_EQ(row->Field(u"Time_In").dateTime(), loginTime);
    EXPECT_TRUE(row->Field(u"Time_Out").dateTime().isNull());
    EXPECT_EQ(app->mainWindow()->Caption(), u"Managers Test (v2.5)  [User: Ann Able ]"_s);
    EXPECT_EQ(app->user()->cErxUserName, u"Ann Able-erx"_s) << "TDD keeps the e-prescription name";
    EXPECT_EQ(app->user()->Email, u"ann@example.org"_s);

    m_clock.advance(1h);
    security->Logout();
    row = rows->user(u"ANN"_s);
    EXPECT_EQ(row->Field(u"Status").text(), u"0"_s);
    EXPECT_TRUE(row->Field(u"Time_In").dateTime().isNull());
    EXPECT_EQ(row->Field(u"Time_Out").dateTime(), loginTime.addSecs(3600));
    EXPECT_EQ(app->mainWindow()->Caption(), u"Managers Test (v2.5)"_s);
    EXPECT_TRUE(loggedIn().isEmpty());

    // Held by another workstation: the row stays as it is, nothing is said, the user goes.
    ASSERT_EQ(attempt(u"ANN"_s, u"apple"_s), LoginOutcome::LoggedIn);
    row = rows->user(u"ANN"_s);
    ASSERT_OK(row->LockRow());
    security->Logout();
    EXPECT_EQ(rows->user(u"ANN"_s)->Field(u"Status").text(), u"I"_s);
    EXPECT_TRUE(loggedIn().isEmpty());
    // Nobody logged in: no row is touched.
    rows->user(u"ANN"_s)->UnlockRow();
    security->Logout();
    EXPECT_EQ(rows->user(u"ANN"_s)->Field(u"Status").text(), u"I"_s);
}

TEST_F(SecurityManagerTest, RightsFromGroupsAndTheUsersOwnRows)
{
    rows->addUser(u"ANN"_s, u"Ann"_s, u"a"_s);
    rows->addUser(u"SUP"_s, u"Sue"_s, u"s"_s, true);
    rows->addUser(u"LON"_s, u"Lone"_s, u"l"_s);
    rows->addMember(u"ANN"_s, u"CLRK"_s);
    rows->addMember(u"ANN"_s, u"DESK"_s);
    rows->addRights(u"PATIENT.NAME"_s, u"CLRK"_s, u"RW"_s);
    rows->addRights(u"PATIENT.NAME"_s, u"DESK"_s, u"R"_s);
    rows->addRights(u"PATIENT.NAME"_s, u"ANN"_s, u"R"_s); // withdraws WRITE
    rows->addRights(u"LEDGER"_s, u"ANN"_s, u"D"_s);       // grants DELETE
    // 44 characters, with the right stored under the first 40: the request with the full name has
    // to be cut to match.
    const QString longItem = QString(40, u'X') + u"TAIL"_s;
    rows->addRights(longItem.left(40), u"CLRK"_s, u"A"_s);
    rows->addItem(u"  Ledger "_s);
    start();

    EXPECT_TRUE(security->Granted(u"anything"_s, u"READ"_s) == false);
    ASSERT_EQ(attempt(u"ANN"_s, u"a"_s), LoginOutcome::LoggedIn);
    struct Case
    {
        QString item;
        QString right;
        bool granted;
    };
    // Items and rights match in either case, and trailing spaces on the right do no harm, but the
    // right must be whole: RE is not taken for READ, and an empty one is refused.
    const std::vector<Case> cases{
        {u"patient.name"_s, u"READ"_s, true},  {u"PATIENT.NAME"_s, u"WRITE"_s, false},
        {u"LEDGER"_s, u"delete"_s, true},      {u"LEDGER"_s, u"READ"_s, false},
        {longItem, u"ACCESS"_s, true},         {u"PATIENT.NAME"_s, u"RE"_s, false},
        {u"PATIENT.NAME"_s, QString(), false}, {u"PATIENT.NAME"_s, u"READ  "_s, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(security->Granted(c.item, c.right), c.granted)
            << c.item.toStdString() << " " << c.right.toStdString();
    // MyRights holds each pair once, READ from two groups included.
    tt::data::WorkArea* myRights = tt::data::defaultDataSession().value()->workArea(u"MyRights"_s);
    ASSERT_NE(myRights, nullptr);
    auto count = myRights->RecCount();
    ASSERT_OK(count);
    // READ on PATIENT.NAME, DELETE on LEDGER and ACCESS on the long item. The group's WRITE is
    // gone, taken back by Ann's own row.
    EXPECT_EQ(*count, 3);
    EXPECT_TRUE(security->MemberOf(u"desk"_s));
    EXPECT_FALSE(security->MemberOf(u"0000"_s));
    EXPECT_FALSE(security->MemberOf(QString()));
    EXPECT_TRUE(security->IsSecure(u"ledger"_s));
    // Having rights rows does not make an item secure; it needs its own row in Items, and this one
    // has none.
    EXPECT_FALSE(security->IsSecure(u"PATIENT.NAME"_s));
    security->Logout();
    EXPECT_FALSE(security->MemberOf(u"DESK"_s));
    EXPECT_FALSE(security->Granted(u"PATIENT.NAME"_s, u"READ"_s));

    // A supervisor holds every right; a user without groups or rows none.
    ASSERT_EQ(attempt(u"SUP"_s, u"s"_s), LoginOutcome::LoggedIn);
    EXPECT_TRUE(security->Granted(u"NOWHERE"_s, u"PRINT"_s));
    // Even a supervisor is refused when the right is not a whole known name.
    EXPECT_FALSE(security->Granted(u"NOWHERE"_s, u"RE"_s));
    security->Logout();
    ASSERT_EQ(attempt(u"LON"_s, u"l"_s), LoginOutcome::LoggedIn);
    EXPECT_FALSE(security->Granted(u"PATIENT.NAME"_s, u"READ"_s));
}

} // namespace

namespace {

// Types into the login window once it is the active one, then clicks one of its buttons.
void onLoginWindow(std::function<void(tt::shell::login&)> act)
{
    // The zero timer fires once the modal window runs its event loop, and is set again until the
    // login window is the active one. So this is called before GetNewUser(). act is held by value
    // because this function has returned by then.
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<tt::shell::login*>(QApplication::activeModalWidget());
        if (!window) {
            onLoginWindow(act);
            return;
        }
        act(*window);
    });
}

void typeAndLogin(tt::shell::login& window, const QString& user, const QString& password)
{
    // The list text just has to begin with the id. An id not in the list gives -1, which clears
    // the selection.
    const int index = window.cmbUserId->findText(user, Qt::MatchStartsWith);
    window.cmbUserId->setCurrentIndex(index);
    // keyClicks adds to what is there, so the former attempt is removed first.
    window.txtPassword->clear();
    QTest::keyClicks(window.txtPassword, password);
    QTest::mouseClick(window.cmdLogin, Qt::LeftButton);
}

TEST_F(SecurityManagerTest, TheLoginWindowByKeysAndClicks)
{
    rows->addUser(u"ANN"_s, u"Ann Able"_s, u"apple"_s);
    rows->addUser(u"BOB"_s, u"Bob Baker"_s, u"berry"_s);
    rows->addUser(u"CAT"_s, u"Cat Carter"_s, u"cream"_s);
    {
        auto session = tt::data::DataSession::create();
        ASSERT_OK(session);
        auto menu = tt::data::openFreeTable(**session, mastMenuPath(dataFolder()), mastMenuSchema());
        ASSERT_OK(menu);
        ASSERT_OK((*menu)->insertRow({{u"MENUID"_s, Value(u"MAIN"_s)},
                                      {u"MENUTYPE"_s, Value(u"1"_s)},
                                      {u"POPUP"_s, Value(u"_MSYSMENU"_s)}}));
    }
    start();
    // Answers are queued before the window opens, since GetNewUser() does not return while it is
    // up: one box each for pear, plum and nope.
    m_ui.expectMessageBox(tt::ui::kAnswerOk)
        .text(u"Sorry, password is incorrect!"_s)
        .title(u"TavrelDent Dental Alert!"_s);
    m_ui.expectMessageBox(tt::ui::kAnswerOk).text(u"Sorry, password is incorrect!"_s);
    m_ui.expectMessageBox(tt::ui::kAnswerOk).text(u"Sorry, password is incorrect!"_s);
    QStringList boxes;
    onLoginWindow([&](tt::shell::login& w) {
        EXPECT_EQ(w.windowTitle(), u"System Login"_s);
        typeAndLogin(w, u"ANN"_s, u"pear"_s);
        typeAndLogin(w, u"ANN"_s, u"plum"_s);
        // Another user between: their own count.
        typeAndLogin(w, u"BOB"_s, u"nope"_s);
        // A ninth character is refused, letters turn to capitals.
        w.txtPassword->clear();
        QTest::keyClicks(w.txtPassword, u"apple123x"_s);
        // Kept now because typeAndLogin clears the box again.
        boxes << w.txtPassword->text();
        typeAndLogin(w, u"ANN"_s, u"apple"_s);
    });
    EXPECT_TRUE(security->GetNewUser(false));
    EXPECT_EQ(boxes, QStringList{u"APPLE123"_s});
    EXPECT_EQ(loggedIn(), u"ANN"_s);

    // The third failure in a row closes the window with nobody logged in.
    m_ui.expectMessageBox(tt::ui::kAnswerOk).text(u"Sorry, password is incorrect!"_s);
    m_ui.expectMessageBox(tt::ui::kAnswerOk).text(u"Sorry, password is incorrect!"_s);
    m_ui.expectMessageBox(tt::ui::kAnswerOk).text(u"Sorry, Login has failed!"_s);
    onLoginWindow([&](tt::shell::login& w) {
        for (const QString& wrong : {u"a"_s, u"b"_s, u"c"_s})
            typeAndLogin(w, u"CAT"_s, wrong);
        EXPECT_TRUE(w.isReleased());
    });
    // True here as well with nobody logged in, so the result does not tell whether a login took
    // place.
    EXPECT_TRUE(security->GetNewUser(false));
    EXPECT_TRUE(loggedIn().isEmpty());
}

} // namespace
