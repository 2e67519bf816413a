/*
 * Sets up and takes down the surroundings in which a shell product runs inside the test process.
 * SetUp first puts process-wide state in place, then installs the tables in the folder that state
 * names; TearDown deletes leftover main windows before it takes that state back. The table helpers
 * each open a data session of their own, so they work beside a running product, but they need the
 * tables SetUp or the product has installed.
 */
#include "tests/shell/ui/ShellAppFixture.h"

#include "libs/common/ErrorCommand.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "programs/common/SuiteSchema.h"
#include "shell/StartupPointer.h"
#include "shell/ui/ShellWindows.h"
#include "tests/support/ResultAsserts.h"

#include <QApplication>
#include <QPointer>

namespace tt::shell::test {

// The count is static, so a test can read it after the splash is gone.
TestSplash::TestSplash(QObject* opener) : base_splash(opener)
{
    setObjectName(QStringLiteral("TestSplash"));
    lblMessage = new QLabel(this);
    ++opened;
}

void TestSplash::showMessage(const QString& text)
{
    shown << text;
    base_splash::showMessage(text);
}

void ShellAppFixture::SetUp()
{
    setRuntimeEdition(0);
    os::setSoundPlayer(&m_sound);
    installShellWindows();
    // Statics outlive a test; without this the texts of the test before would be counted here.
    TestSplash::shown.clear();
    TestSplash::opened = 0;
    m_splash =
        std::make_unique<ScopedNamedWindow>(QStringLiteral("TestSplash"), [](QObject* opener, const auto&) {
            return static_cast<QObject*>(fw::base_form::open<TestSplash>(std::nullopt, opener));
        });
    FolderGlobals g = folders();
    // The path must be set before ensureCommonDatabase below.
    g.siteDatabase = g.gcDefaultDataPath + QStringLiteral("QLSCommon.db");
    setFolders(g);
    ASSERT_OK(installShellTables(dataFolder()));
    ASSERT_OK(ensureCommonDatabase());
}

void ShellAppFixture::TearDown()
{
    // The shut-down ends a real process; here the main windows it leaves go with the test.
    // A window deleted here takes its own popups with it: hold the list weakly.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget>& w : windows) {
        if (w && (w->inherits("tt::shell::mainform") || w->inherits("tt::shell::ql_mainform")))
            delete w.data();
    }
    // No event loop runs here, so objects waiting on deleteLater would otherwise outlive the
    // splash name and sound player reset below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_splash.reset();
    os::setSoundPlayer(nullptr);
    setRuntimeEdition(0);
    setApplicationObject(nullptr);
    fw::setErrorCommand({});
    // Pointer changes nest; a depth other than 0 means one was not undone.
    EXPECT_EQ(MousePointer::depth(), 0);
    data::closeDefaultDataSession();
}

void ShellAppFixture::setSystem(bool available, const QString& message)
{
    auto session = data::DataSession::create();
    ASSERT_OK(session);
    auto db = (*session)->openDatabase(securityPath(dataFolder()), securitySchema());
    ASSERT_OK(db);
    auto apps = (*session)->openTable(**db, QStringLiteral("QLSApps"));
    ASSERT_OK(apps);
    ASSERT_OK((*apps)->GoTop());
    ASSERT_OK((*apps)->Replace(
        {{QStringLiteral("Available"), Value(available)}, {QStringLiteral("DownMesg"), Value(message)}}));
}

void ShellAppFixture::addAppInfo(const QString& key, const QString& value)
{
    auto session = data::DataSession::create();
    ASSERT_OK(session);
    auto info = data::openFreeTable(**session, appInfoPath(dataFolder()), appInfoSchema());
    ASSERT_OK(info);
    ASSERT_OK((*info)->insertRow(
        {{QStringLiteral("ConfigKey"), Value(key)}, {QStringLiteral("Value"), Value(value)}}));
}

int ShellAppFixture::appInfoRows(const QString& key)
{
    auto session = data::DataSession::create();
    // -1 tells a failed open from 0, which means no row has the key.
    if (!session)
        return -1;
    auto info = data::openFreeTable(**session, appInfoPath(dataFolder()), appInfoSchema());
    if (!info)
        return -1;
    int rows = 0;
    // The loop also ends when a step fails. Each match adds 1, so keys A, B, A give 2 for A.
    for (auto s = (*info)->GoTop(); s && !(*info)->Eof(); s = (*info)->Skip())
        rows += (*info)->Field(u"ConfigKey").text() == key;
    return rows;
}

} // namespace tt::shell::test
