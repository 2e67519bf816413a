/*
 * Defines the application objects of the product editions. Each constructor sets the identity and
 * the names of the main form, menu, toolbar and splash; each Init then rearranges the launch
 * arguments into the layout its base class expects, down to dental_app::Init, which hands the
 * first two to base_app. Editions started with a user id log that user in once the base Init has
 * succeeded. The practice product also does recurring work in SystemTasks.
 */
#include "suite/dental_app.h"

#include "platform/core/Text.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/TrojanHandler.h"
#include "shell/ShellActions.h"
#include "shell/base_console_mgr.h"
#include "shell/base_form_mgr.h"
#include "shell/base_menu_mgr.h"
#include "shell/base_security_mgr.h"
#include "shell/base_toolbar_mgr.h"
#include "shell/base_user.h"
#include "suite/ProductGlobals.h"

#include <QLocale>
#include <QVariant>

namespace tt::suite {

namespace {

// The consoles of the practice product start without a patient.
constexpr int kNoPatient = -1;

// Runs a flag-clearing scope: the flag is set while the scope lives.
class Running
{
public:
    explicit Running(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag on every way out of the scope, including the early return in SystemTasks.
    ~Running() { m_flag = false; }
    // A copy would clear the flag at its own end while the original is still running.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& m_flag;
};

// Returns a maker that builds the manager when the slot is called, not now. If its Init fails, the
// manager is destroyed and the caller gets null.
template <class Manager, class Interface> shell::base_app::ManagerSlot<Interface> slotFor()
{
    return [](shell::base_app& owner) -> std::unique_ptr<Interface> {
        auto manager = std::make_unique<Manager>(owner);
        if (!manager->Init())
            return nullptr;
        return manager;
    };
}

// Every product runs on the shell's own managers.
void useShellManagers(shell::base_app& app)
{
    app.formsManagerSlot = slotFor<shell::base_form_mgr, FormsManager>();
    app.menuManagerSlot = slotFor<shell::base_menu_mgr, shell::MenuManager>();
    app.toolBarManagerSlot = slotFor<shell::base_toolbar_mgr, ToolBarManager>();
    app.securityManagerSlot = slotFor<shell::base_security_mgr, SecurityManager>();
    // Written out instead of using slotFor because no Init is called on this manager.
    app.consoleManagerSlot = [](shell::base_app& owner) -> std::unique_ptr<ConsoleManager> {
        return std::make_unique<shell::base_console_mgr>(owner);
    };
}

} // namespace

QString suiteCopyright()
{
    return QStringLiteral("Copyright (c) TavrelTran. All rights reserved.");
}

// ---- dental_app

dental_app::dental_app(QObject* parent) : base_app(parent)
{
    useShellManagers(*this);
    // The billing products' extra menu program; the practice list itself comes with the
    // suite's windows.
    shell::registerMenuProgram(QStringLiteral("PracticeList"), [](QObject*) {});
}

// An index past the end gives an empty Value, so the Init methods can pass on optional arguments
// without checking the length themselves.
Value dental_app::argument(const std::vector<Value>& arguments, size_t index)
{
    return index < arguments.size() ? arguments[index] : Value();
}

// Expects the practice id at index 2, behind the two values for base_app; derived classes must
// move it there.
bool dental_app::Init(const std::vector<Value>& arguments)
{
    if (arguments.size() < 2) {
        ui::current().messageBox(
            QStringLiteral("You must create the Dental_App object with at least 2 parameters!\r"
                           "Syntax:  loObj = CREATEOBJECT('Dental_App',lcVersion)"),
            ui::kButtonsOk + ui::kIconStop, QString());
        return false;
    }
    const Value practice = argument(arguments, 2);
    // Anything but a number, a missing argument included, leaves the practice id as it was.
    if (practice.isNumber())
        m_activePracticeId = int(practice.number());
    return base_app::Init({arguments[0], arguments[1]});
}

// Without a text id no login was asked for, and the answer is true. A blank text does count as a
// request: it finds no user and ends in the message and false.
bool dental_app::handOverLogin(const Value& userId)
{
    if (!userId.isText())
        return true;
    // Ids are keys: the trimmed id must match a stored one exactly, case and all.
    const QString id = trimBlanks(userId.text());
    // The users table is reached only through the shell's own security manager; with another kind
    // the cast gives null and the login is refused.
    auto* security = dynamic_cast<shell::base_security_mgr*>(oSecurityMgr());
    data::WorkArea* users = security ? security->users() : nullptr;
    if (!id.isEmpty() && users) {
        const Result<bool> found = users->Locate(
            [&](const data::RecordView& row) { return trimBlanks(row.field(u"UserId").text()) == id; });
        if (found && *found) {
            // Login takes no id, so Locate has to place the users table on the matching row first.
            // The id comparison afterwards confirms that the requested user is the one now logged
            // in.
            security->Login();
            if (user() && user()->UserId() == id)
                return true;
        }
    }
    ui::current().messageBox(QStringLiteral("Unable to log user in!"), ui::kButtonsOk + ui::kIconNone,
                             QString());
    return false;
}

// ---- tdd_app

tdd_app::tdd_app(QObject* parent) : dental_app(parent)
{
    setIdentity(QStringLiteral("TDD"), QStringLiteral("TavrelDent Dental"));
    icMain = QStringLiteral("DENTAL_MAINFORM");
    icMenuId = QStringLiteral("TD_DENTAL");
    icToolBarId = QStringLiteral("TD_D_TB");
    // Set in the constructor, so the consoles see no patient from the start.
    inCurrentPatientId = kNoPatient;
}

// Takes the legal text out of the list, so {a, b, legal, 12, x} becomes {a, b, 12, x} and the
// practice id 12 lands at index 2.
bool tdd_app::Init(const std::vector<Value>& arguments)
{
    // A short list is passed on unchanged: the rearranged one has four entries whatever came in,
    // so the count test in dental_app would no longer catch it.
    if (arguments.size() < 2)
        return dental_app::Init(arguments);
    setLegalTexts(argument(arguments, 2).text(), QString());
    return dental_app::Init(
        {argument(arguments, 0), argument(arguments, 1), argument(arguments, 3), argument(arguments, 4)});
}

// The locale is fixed, so the text does not follow the machine's language. The day has two digits:
// the 5th shows as 05.
QString tdd_app::dateText(const QDate& date)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date, QStringLiteral("dddd - MMMM dd, yyyy"));
}

void tdd_app::SystemTasks()
{
    // The scan's message box keeps events flowing: a tick meanwhile waits for the next.
    if (m_running)
        return;
    const Running running(m_running);
    const ProductGlobals& g = productGlobals();
    if (!g.glAllowSystemTasks)
        return;
    // The setting counts only if it is present, logical and true; a value of another type leaves
    // the scan off.
    if (g.glTrojanEligibility && g.glTrojanEligibility->isLogical() && g.glTrojanEligibility->logical()) {
        (void)runStep(QStringLiteral("SystemTasks"), [] {
            auto handler = TrojanHandler::create();
            if (!handler)
                return Status(tl::unexpected(handler.error()));
            return (*handler)->ScanForResponses();
        });
    }
    if (g.glERX && erxNotificationCheck())
        erxNotificationCheck()();
    // The registry hands out the main window's link, which lives inside the window.
    QObject* link = mainWindowObject();
    // The search must start at the window, which is the link's parent; a link without a parent is
    // searched itself, and without a link the date is left alone.
    if (QObject* window = link && link->parent() ? link->parent() : link) {
        if (QObject* date = window->findChild<QObject*>(QStringLiteral("txtDate")))
            date->setProperty("text", dateText(os::clock().today()));
    }
}

// ---- the billing product and its editions

tld_app::tld_app(QObject* parent) : dental_app(parent)
{
    setIdentity(QStringLiteral("TLD"), QStringLiteral("TavrelLedger Dental"));
    icMain = QStringLiteral("TLD_MAINFORM");
    icMenuId = QStringLiteral("TL_DENTAL");
    icToolBarId = QStringLiteral("TL_D_TB");
    icSplash = QStringLiteral("tld_splash");
    icAdditionalMenuProc = QStringLiteral("PracticeList");
    setActivePracticeDefault(0);
}

// Passes on only the practice id from index 3. The user id at index 4 stays behind for the derived
// editions, which read it from their own arguments.
bool tld_app::Init(const std::vector<Value>& arguments)
{
    if (arguments.size() < 2)
        return dental_app::Init(arguments);
    setLegalTexts(argument(arguments, 2).text(), QString());
    return dental_app::Init({argument(arguments, 0), argument(arguments, 1), argument(arguments, 3)});
}

qlms_app::qlms_app(QObject* parent) : dental_app(parent)
{
    setIdentity(QStringLiteral("TLD"), QStringLiteral("TavrelLedger Dental"));
    setLegalTexts(suiteCopyright(), QString());
    icMain = QStringLiteral("TLD_MAINFORM");
    icMenuId = QStringLiteral("TL_DENTAL");
    icToolBarId = QStringLiteral("TL_D_TB");
    icSplash = QStringLiteral("SPLASH");
    icAdditionalMenuProc = QStringLiteral("PracticeList");
    setActivePracticeDefault(0);
}

// The constructor has already set the legal text, so the list has none: practice id and user id
// sit at 2 and 3, one place earlier than in the tld_app editions.
bool qlms_app::Init(const std::vector<Value>& arguments)
{
    if (!dental_app::Init({argument(arguments, 0), argument(arguments, 1), argument(arguments, 2)}))
        return false;
    return handOverLogin(argument(arguments, 3));
}

// The tld_app constructor has run by now, so this only replaces what differs; the main form and
// the PracticeList menu program stay.
tlp_app::tlp_app(QObject* parent) : tld_app(parent)
{
    setIdentity(QStringLiteral("TLDP"), QStringLiteral("TavrelLedger Dental Practice"));
    icMenuId = QStringLiteral("TL_PRAC");
    icToolBarId = QStringLiteral("TD_D_TB");
    icSplash.clear();
}

// The login comes second because it needs the security manager and its users table; it is not
// tried when Init fails.
bool tlp_app::Init(const std::vector<Value>& arguments)
{
    return tld_app::Init(arguments) && handOverLogin(argument(arguments, 4));
}

// Deliberately empty: this edition shows no splash, whatever the caller passes.
void tlp_app::DisplaySplash(const QString&, bool, const std::optional<QString>&) {}

// Builds on tld_app as well but, unlike tlp_app, also drops the extra menu program. The inherited
// splash name stays set without effect, because DisplaySplash is empty below.
tlcms_app::tlcms_app(QObject* parent) : tld_app(parent)
{
    setIdentity(QStringLiteral("TLCMS"), QStringLiteral("TavrelLedger Dental"));
    icMenuId = QStringLiteral("TL_CMS");
    icToolBarId = QStringLiteral("TL_CMS_TB");
    icAdditionalMenuProc.clear();
}

// Uses the same argument layout as tlp_app, with the user id at index 4.
bool tlcms_app::Init(const std::vector<Value>& arguments)
{
    return tld_app::Init(arguments) && handOverLogin(argument(arguments, 4));
}

void tlcms_app::DisplaySplash(const QString&, bool, const std::optional<QString>&) {}

// Does not derive from dental_app, so it has to install the shell managers itself.
tdd_system_console::tdd_system_console(QObject* parent) : system_console(parent)
{
    useShellManagers(*this);
    setIdentity(QStringLiteral("TDDSYSCON"), QStringLiteral("TavrelDent Dental System Console"));
    setLegalTexts(suiteCopyright(), QString());
    icMain = QStringLiteral("TD_SYSTEMCONSOLE");
}

} // namespace tt::suite
