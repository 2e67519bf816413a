/*
 * Runs the login dialog on top of the security manager's users work area, whose current record
 * stands for the chosen user. Init fills the list and selects the user the table was on,
 * chooseUser moves the table with the selection, and Login passes the password to checkLogin and
 * acts on the outcome. Destroy undoes the supervisors restriction and rebuilds the menu however
 * the dialog was closed. The derived classes change the window's look, the list texts or the
 * messages and share this flow.
 */
#include "shell/ui/login.h"

#include "libs/common/ui/UpperCaseValidator.h"
#include "platform/core/Text.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/UserInterface.h"
#include "shell/base_app.h"
#include "shell/base_security_mgr.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace tt::shell {

namespace {

const QString kAlertTitle = QStringLiteral("TavrelDent Dental Alert!");

} // namespace

login::login(bool tlSupervisorsOnly, QWidget* parent)
    : fw::base_form(parent), lSupervisorsOnly(tlSupervisorsOnly)
{
    setObjectName(QStringLiteral("LOGIN"));
    setWindowTitle(QStringLiteral("System Login"));
}

// Null when there is no application object or its security manager is of another class; callers
// test for it.
base_security_mgr* login::security() const
{
    ApplicationObject* app = goApp();
    return app ? dynamic_cast<base_security_mgr*>(app->oSecurityMgr()) : nullptr;
}

void login::alert(const QString& text)
{
    (void)ui::current().messageBox(text, ui::kButtonsOk + ui::kIconStop, kAlertTitle);
}

void login::createControls()
{
    resize(320, 150);
    auto* lblUsercode = new QLabel(QStringLiteral("User Id:"), this);
    lblUsercode->setGeometry(12, 14, 80, 22);
    cmbUserId = new QComboBox(this);
    cmbUserId->setObjectName(QStringLiteral("cmbUserId"));
    cmbUserId->setGeometry(100, 12, 200, 24);
    auto* lblPassword = new QLabel(QStringLiteral("Password:"), this);
    lblPassword->setGeometry(12, 50, 80, 22);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(100, 48, 120, 24);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(8);
    // The validator belongs to the text field and is deleted with it.
    txtPassword->setValidator(new fw::UpperCaseValidator(txtPassword));
    cmdLogin = new QPushButton(QStringLiteral("&Login"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin->setGeometry(100, 100, 90, 28);
    cmdLogin->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(200, 100, 90, 28);
    connect(cmdLogin, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { (void)Login(); }));
    connect(cmdExit, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { Release(); }));
}

bool login::Init(std::optional<int> consoleId)
{
    (void)fw::base_form::Init(consoleId);
    base_security_mgr* manager = security();
    data::WorkArea* users = manager ? manager->users() : nullptr;
    // Without a users table the dialog still opens, with an empty list.
    if (!users)
        return true;
    // The restriction is set before the list is read and stays on the shared table until Destroy
    // lifts it.
    manager->restrictToSupervisors(lSupervisorsOnly);
    // At the end of the table there is no current user, so the first record is taken as the one to
    // preselect.
    if (users->Eof())
        (void)users->GoTop();
    // Remembered before Scan walks through the table and moves its record pointer.
    const qint64 current = users->RecNo();
    (void)users->Scan([this](const data::RecordView& row) {
        // Each item carries its record number, so chooseUser can find the record without parsing
        // the text, which loginold shortens.
        cmbUserId->addItem(trimBlanks(row.field(u"UserId").text()) + QStringLiteral("  ") +
                               trimBlanks(row.field(u"UserName").text()),
                           QVariant::fromValue(row.recno()));
    });
    // The first user stays selected if the remembered record is not in the list.
    int index = 0;
    for (int i = 0; i < cmbUserId->count(); ++i) {
        if (cmbUserId->itemData(i).toLongLong() == current)
            index = i;
    }
    cmbUserId->setCurrentIndex(index);
    // Called directly because the signal is connected only below. It also brings the table back
    // from where Scan left it; connecting earlier would move the table while the list is being
    // filled.
    chooseUser(index);
    connect(cmbUserId, &QComboBox::currentIndexChanged, this, [this](int i) { chooseUser(i); });
    txtPassword->setFocus();
    return true;
}

void login::chooseUser(int index)
{
    base_security_mgr* manager = security();
    data::WorkArea* users = manager ? manager->users() : nullptr;
    if (users && index >= 0)
        (void)users->Go(cmbUserId->itemData(index).toLongLong());
}

bool login::Login()
{
    base_security_mgr* manager = security();
    if (!manager)
        return false;
    // checkLogin receives the password and the mode but no user, so the table must stand on the
    // selected record. It may have been moved since the selection.
    chooseUser(cmbUserId->currentIndex());
    const LoginOutcome outcome = manager->checkLogin(txtPassword->text(), lSupervisorsOnly);
    switch (outcome.kind) {
    case LoginOutcome::LoggedIn:
        Release();
        return true;
    case LoginOutcome::WrongPassword:
        // With a limit of three, failures 1 and 2 show "incorrect" and leave the dialog open;
        // failure 3 shows "failed" and closes it.
        alert(outcome.failures < base_security_mgr::kLockOutFailures
                  ? QStringLiteral("Sorry, password is incorrect!")
                  : QStringLiteral("Sorry, Login has failed!"));
        if (outcome.failures >= base_security_mgr::kLockOutFailures) {
            Release();
            return false;
        }
        break;
    case LoginOutcome::LockedOut:
        alert(
            QStringLiteral("Sorry, this user is locked out until %1!").arg(outcome.until.toString(u"hh:mm")));
        break;
    case LoginOutcome::Failed:
        alert(QStringLiteral("Sorry, Login has failed!"));
        break;
    }
    // Reached when the dialog stays open: the old password is selected, so typing replaces it.
    txtPassword->selectAll();
    txtPassword->setFocus();
    return false;
}

void login::Destroy()
{
    // The users table outlives this dialog, so a restriction left on would also apply to its other
    // readers.
    if (base_security_mgr* manager = security())
        manager->restrictToSupervisors(false);
    if (auto* app = dynamic_cast<base_app*>(goApp())) {
        if (MenuManager* menus = app->oMenuMgr())
            (void)menus->BuildSystemMenu();
    }
}

Value login::open(QObject* opener, const std::vector<Value>& args)
{
    // A missing or non-numeric console id counts as 0; a missing second argument allows users who
    // are not supervisors.
    const int console = !args.empty() && args[0].isNumber() ? int(args[0].number()) : 0;
    const bool only = args.size() > 1 && args[1].logical();
    return fw::base_form::openModal<login>(opener, console, only);
}

loginold::loginold(QWidget* parent) : login(false, parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Half of the 320 by 150 size set in createControls, subtracted from the centre of the
    // available screen area. With a centre at (959, 519) the window goes to (799, 444). A change
    // of that size must be repeated here.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(160, 75));
}

bool loginold::Init(std::optional<int> consoleId)
{
    const bool accepted = login::Init(consoleId);
    // Keeps the text before the first blank, so "AB  Smith" becomes "AB". The record numbers in
    // the item data are untouched, and choosing a user works as before.
    for (int i = 0; i < cmbUserId->count(); ++i)
        cmbUserId->setItemText(i, cmbUserId->itemText(i).section(u' ', 0, 0));
    return accepted;
}

// Login calls this override for its messages, so the check itself need not be repeated here.
void loginold::alert(const QString& text)
{
    (void)ui::current().messageBox(text, ui::kButtonsOk);
}

std_login_form::std_login_form(bool tlSupervisorsOnly, QWidget* parent) : login(tlSupervisorsOnly, parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(160, 75));
}

// Needed beside login::open because openModal creates the class it is given. This is the function
// registered under the name "LOGIN".
Value std_login_form::open(QObject* opener, const std::vector<Value>& args)
{
    const int console = !args.empty() && args[0].isNumber() ? int(args[0].number()) : 0;
    const bool only = args.size() > 1 && args[1].logical();
    return fw::base_form::openModal<std_login_form>(opener, console, only);
}

} // namespace tt::shell
