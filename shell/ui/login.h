#pragma once

#include "libs/common/ui/base_form.h"
#include "platform/core/Value.h"

#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tt::shell {

class base_security_mgr;

// The login dialog "System Login": a user of Users, the password, Login and Exit. The check
// is the security manager's (checkLogin); three failures of one user close the dialog, and
// whenever it closes the main menu is built again for whoever is logged in now.
class login : public fw::base_form
{
    Q_OBJECT
public:
    explicit login(bool tlSupervisorsOnly = false, QWidget* parent = nullptr);

    bool lSupervisorsOnly = false;
    QComboBox* cmbUserId = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdLogin = nullptr;
    QPushButton* cmdExit = nullptr;

    bool Init(std::optional<int> consoleId) override;
    // Tests the password of the chosen user; true after a login.
    bool Login();

    // The window "LOGIN" of the windows-by-name registry: (console id, supervisors only).
    static Value open(QObject* opener, const std::vector<Value>& args);

protected:
    void createControls() override;
    void Destroy() override;
    virtual void alert(const QString& text);

private:
    void chooseUser(int index);
    base_security_mgr* security() const;
};

// The older login window, which nothing opens: no supervisors-only mode, the list shows
// the user id alone, the messages have no icon and the default title.
class loginold : public login
{
    Q_OBJECT
public:
    explicit loginold(QWidget* parent = nullptr);
    bool Init(std::optional<int> consoleId) override;

protected:
    void alert(const QString& text) override;
};

// The suite's login window: centred, without maximise and minimise buttons.
class std_login_form : public login
{
    Q_OBJECT
public:
    explicit std_login_form(bool tlSupervisorsOnly = false, QWidget* parent = nullptr);
    static Value open(QObject* opener, const std::vector<Value>& args);
};

} // namespace tt::shell
