// Rights of the real security manager reaching real framework windows: a data-entry window
// with field-security and standard controls and the record buttons, for users whose rights
// come from a group, from their own rows, from both, or from nowhere.

#include "libs/common/ui/de_editbox_sec.h"
#include "libs/common/ui/de_form.h"
#include "libs/common/ui/de_textbox_sec.h"
#include "libs/common/ui/std_datacontrols.h"
#include "libs/common/ui/std_recordbuttons.h"
#include "platform/data/FreeTable.h"
#include "programs/common/FormsByName.h"
#include "shell/ShellActions.h"
#include "shell/ShellTables.h"
#include "shell/base_form_mgr.h"
#include "shell/base_security_mgr.h"
#include "tests/libs/common/ClinicFixture.h"
#include "tests/shell/managers/SecurityRows.h"
#include "tests/shell/managers/managers_app.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/ResultAsserts.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using tt::Value;
using namespace tt::shell;
using namespace tt::shell::test;

namespace {

using Window = tt::test::ClinicWindow<tt::fw::de_form>;

// Pointers filled by the set-up callback in open(). The controls are children of the window, so
// the pointers are good until the window is deleted.
struct Controls
{
    tt::fw::de_textbox_sec* textSec = nullptr;
    tt::fw::de_editbox_sec* editSec = nullptr;
    tt::fw::std_textbox* text = nullptr;
    tt::fw::std_addbutton* add = nullptr;
    tt::fw::std_deletebutton* del = nullptr;
};

class RightsWindowsTest : public ShellAppFixture
{
public:
    // Windows go before the application object, and the posted deletions are delivered in between,
    // so that no window outlives the managers it was opened under.
    void TearDown() override
    {
        // A window already deleted by its test has a null QPointer here and is skipped.
        for (const QPointer<Window>& w : windows)
            if (w)
                w->Release(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        ShellAppFixture::TearDown();
    }
    // The three text controls share one ControlSource, so a single set of field rights shows how
    // the two secured classes and the standard one react. The window is recorded in windows so
    // that TearDown releases it if a test stops early.
    Window* open(Controls& c)
    {
        const QString source = u"Patients.cFirst"_s;
        Window* w = tt::fw::base_form::open<Window>(std::nullopt, clinicPath(), [&](Window& win) {
            c.textSec = new tt::fw::de_textbox_sec(&win);
            c.textSec->ControlSource = source;
            c.editSec = new tt::fw::de_editbox_sec(&win);
            c.editSec->ControlSource = source;
            c.editSec->move(0, 40);
            c.text = new tt::fw::std_textbox(&win);
            c.text->ControlSource = source;
            c.text->move(0, 80);
            c.add = new tt::fw::std_addbutton(&win);
            c.add->move(0, 120);
            c.del = new tt::fw::std_deletebutton(&win);
            c.del->move(80, 120);
        });
        windows.emplace_back(w);
        return w;
    }
    // The name is joined without a separator, so gcStartupFolder has to end in one.
    QString clinicPath() const { return tt::folders().gcStartupFolder + u"Clinic.db"_s; }

    std::vector<QPointer<Window>> windows;
    std::unique_ptr<managers_app> app;
};

TEST_F(RightsWindowsTest, EachUserGetsWhatTheirGroupsAndOwnRowsGive)
{
    {
        auto session = tt::data::DataSession::create();
        ASSERT_OK(session);
        ASSERT_OK((*session)->openDatabase(clinicPath(), tt::test::clinicSchema()));
    }
    const QString field = u"Patients.cFirst"_s;
    const QString fldField = u"FLDPatients.cFirst"_s;
    // The same users and rights run twice; the passes differ in whether FRMCLINIC is listed as a
    // secured item.
    for (bool securedWindow : {true, false}) {
        {
            // The default session is closed before the file it may hold open is removed, and the
            // tables are then installed afresh. Rows left from the first pass would otherwise
            // still list FRMCLINIC as secured in the second.
            tt::data::closeDefaultDataSession();
            QFile::remove(securityPath(dataFolder()));
            ASSERT_OK(installShellTables(dataFolder()));
            SecurityRows rows(dataFolder());
            rows.addUser(u"SUP"_s, u"Super"_s, u"s"_s, true);
            rows.addUser(u"GRP"_s, u"Group"_s, u"g"_s);
            rows.addUser(u"OWNW"_s, u"Own Write"_s, u"w"_s);
            rows.addUser(u"OWND"_s, u"Own Delete"_s, u"d"_s);
            rows.addUser(u"NONE"_s, u"Nobody"_s, u"n"_s);
            for (const char* u : {"GRP", "OWNW"})
                rows.addMember(QString::fromLatin1(u), u"CLRK"_s);
            for (const QString& item : {field, fldField})
                rows.addRights(item, u"CLRK"_s, u"RW"_s);
            // On the window itself the group gives ACCESS and CREATE but no DELETE.
            rows.addRights(u"FRMCLINIC"_s, u"CLRK"_s, u"AC"_s);
            // This user's own rows name the same items as the group's and take their place: RW
            // from CLRK becomes R, so WRITE is lost.
            for (const QString& item : {field, fldField})
                rows.addRights(item, u"OWNW"_s, u"R"_s);
            rows.addRights(u"FRMCLINIC"_s, u"OWND"_s, u"D"_s);
            rows.addItem(field);
            if (securedWindow)
                rows.addItem(u"FRMCLINIC"_s);
        }
        app = std::make_unique<managers_app>();
        ASSERT_TRUE(app->Init({Value(dataFolder()), Value(u"1.0"_s)}));
        tt::setApplicationObject(app.get());

        struct Case
        {
            const char* user;
            bool read, write, create, remove;
        };
        // OWNW reads by its own row, may not write, and still creates, since it has no row of its
        // own for FRMCLINIC and the group's AC stands there. OWND has DELETE on the window and
        // nothing on the field.
        const Case cases[] = {
            {"SUP", true, true, true, true},      {"GRP", true, true, true, false},
            {"OWNW", true, false, true, false},   {"OWND", false, false, false, true},
            {"NONE", false, false, false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.user) + (securedWindow ? " secured window" : " window not secured"));
            app->security()->Logout();
            // Login() is given no id or password: it logs in the user that the manager's Users
            // stands on, so the row must be found first.
            ASSERT_TRUE(app->security()
                            ->users()
                            ->Locate([&](const tt::data::RecordView& r) {
                                return r.field(u"UserId").text() == QString::fromLatin1(c.user);
                            })
                            .value_or(false));
            app->security()->Login();
            Controls ctl;
            Window* w = open(ctl);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(ctl.textSec->ReadOnly(), !c.write);
            EXPECT_EQ(ctl.textSec->isMasked(), !c.read);
            EXPECT_EQ(ctl.editSec->ReadOnly(), !c.write);
            EXPECT_EQ(ctl.editSec->isMasked(), !c.read);
            EXPECT_EQ(ctl.text->isEnabled(), c.write);
            EXPECT_EQ(ctl.text->isMasked(), !c.read);
            // When the window is not secured the buttons are enabled for everybody. For NONE that
            // gives true in the second pass, and false || false, so disabled, in the first.
            EXPECT_EQ(ctl.add->isEnabled(), !securedWindow || c.create);
            EXPECT_EQ(ctl.del->isEnabled(), !securedWindow || c.remove);
            // The next user needs a newly opened window, so this one is deleted now and its entry
            // in windows becomes null.
            w->Release(true);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        app.reset();
    }
}

// A data-entry window opened by name takes the data-entry toolbar; the toolbar goes with the
// last window holding it, and a window closing itself from its own button is released once.
TEST_F(RightsWindowsTest, TheDataEntryToolbarGoesWithItsLastWindow)
{
    {
        auto session = tt::data::DataSession::create();
        ASSERT_OK(session);
        ASSERT_OK((*session)->openDatabase(clinicPath(), tt::test::clinicSchema()));
        auto menu = tt::data::openFreeTable(**session, mastMenuPath(dataFolder()), mastMenuSchema());
        ASSERT_OK(menu);
        // The DE_TB row names the toolbar class in APPID, and registerToolBarClass below ties that
        // name to DataBar.
        ASSERT_OK((*menu)->insertRow({{u"MENUID"_s, Value(u"DE_TB"_s)}, {u"APPID"_s, Value(u"DataBar"_s)}}));
    }
    struct DataBar : QObject, tt::ToolBarObject
    {
        void Refresh() override {}
    };
    registerToolBarClass(u"DataBar"_s, [](QObject*) -> QObject* { return new DataBar; });
    QPushButton* closeButton = nullptr;
    const tt::ScopedNamedWindow clinic(u"Clinic"_s, [&](QObject*, const std::vector<Value>&) -> QObject* {
        return tt::fw::base_form::open<Window>(std::nullopt, clinicPath(), [&](Window& w) {
            // Each opening overwrites closeButton, hence the copy in firstClose below.
            closeButton = new QPushButton(u"Close"_s, &w);
            // The form is closed from inside its own button's signal, so the window and the button
            // must live until the click has returned; the deletion waits for the posted event.
            QObject::connect(closeButton, &QPushButton::clicked, &w, [&w] {
                if (auto* owner = tt::goApp())
                    (void)owner->oFormsMgr()->CloseForm(w.inFormId);
            });
        });
    });
    app = std::make_unique<managers_app>();
    ASSERT_TRUE(app->Init({Value(dataFolder()), Value(u"1.0"_s)}));
    tt::setApplicationObject(app.get());
    base_form_mgr& forms = *app->forms();
    const int first = int(forms.LoadForm(u"Clinic"_s).number());
    QPushButton* firstClose = closeButton;
    const int second = int(forms.LoadForm(u"Clinic"_s).number());
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    auto* firstWindow = dynamic_cast<Window*>(forms.GetReference(first));
    ASSERT_NE(firstWindow, nullptr);
    // The QPointer turns null when the toolbar is destroyed, which is how the checks below see it
    // go without owning it.
    QPointer<QObject> toolbar(dynamic_cast<QObject*>(firstWindow->ioDataToolBar));
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(dynamic_cast<QObject*>(dynamic_cast<Window*>(forms.GetReference(second))->ioDataToolBar),
              toolbar.data());

    QTest::mouseClick(firstClose, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms.GetReference(first), nullptr);
    EXPECT_TRUE(toolbar) << "the second window still holds it";
    (void)forms.CloseForm(second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(toolbar);
    EXPECT_TRUE(forms.CloseForm(second)) << "an id already closed is no error";
    // The registration is not held by the fixture, so an empty factory replaces it before later
    // tests run.
    registerToolBarClass(u"DataBar"_s, {});
}

} // namespace
