#pragma once

#include "programs/common/AppObject.h"
#include "shell/RightsCalculator.h"
#include "shell/base_mgr.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tt::data {
class WorkArea;
}

namespace tt::shell {

class base_app;

// What the main caption tells of the practice the user works in.
struct PracticeInfo
{
    QString PracName;
    QString TaxID;
    QString Phone;
};

// What the login dialog's check came to.
struct LoginOutcome
{
    enum Kind {
        LoggedIn,
        WrongPassword, // counted; failures is the count now
        LockedOut,     // nothing checked; until is when the lock ends
        Failed,        // the login could not be written: nobody is logged in, nothing counted
    };
    Kind kind = Failed;
    int failures = 0;
    QDateTime until;
};

// The security manager (oSecurityMgr): the Security database in the default data session,
// the log-in and log-out of the application's user, group membership, the user's rights
// (MyRights, with an in-memory set that Granted reads) and the secured items.
//
// Passwords are kept as PasswordStore says. Failed passwords count per user id in
// LoginFailures, shared by every workstation; three in a row lock the id for 15 minutes
// after the last one, and a log-in clears the count.
class base_security_mgr : public base_mgr, public SecurityManager
{
    Q_OBJECT
public:
    explicit base_security_mgr(base_app& owner, QObject* parent = nullptr);

    static constexpr int kLockOutFailures = 3;
    static constexpr int kLockOutMinutes = 15;

    // Secured items: item id and type, ordered by item id.
    std::vector<std::pair<QString, QString>> iaSecureItems;

    bool Init() override;
    bool OpenData();
    // Logs in the user of the current Users row (no password is checked here).
    void Login();
    void Logout();
    void LogOut() override { Logout(); }
    // The change of user: consoles and the main toolbar closed, log-out, the login window
    // "LOGIN" (console 0, supervisorsOnly), then the tips and the first-run set-up. True.
    bool GetNewUser(bool tlSupervisorOnly = false);
    bool MemberOf(const QString& cGroupId);
    bool Granted(const QString& item, const QString& right) const override;
    void LoadRights() override;
    void LoadSecure() override;
    bool IsSecure(const QString& item) const override;
    void SetUserTips(bool showTips) override;

    // The login dialog's check of the current Users row: the lock-out, the password, the
    // count of failures, and on a match Login with the stamp, a replaced legacy value and the
    // cleared count written together. supervisorsOnly: only a supervisor is accepted.
    LoginOutcome checkLogin(const QString& typedPassword, bool supervisorsOnly = false);
    // The Users table as the dialog lists it; null when it is not open.
    data::WorkArea* users() const;
    // Shows supervisors only in Users (the whole default session sees it), or everyone again.
    void restrictToSupervisors(bool only);

    // The first-run set-up window's hook (TDDSetup), run after a log-in when "FIRSTTIME.TXT"
    // lies in the current folder; none by default.
    static void setFirstRunSetup(std::function<void()> setup);
    // The global practice object (oPractice) the main caption names; none by default.
    static void setPractice(std::function<std::optional<PracticeInfo>()> practice);

private:
    data::WorkArea* area(const QString& alias) const;
    // Copies the current Users row into the user object, the caption and the rights.
    void enterUser();
    bool seekUser(const QString& userId);
    void setMainCaption(bool withUser);
    std::optional<int> failuresOf(const QString& userId, QDateTime* last);
    void countFailure(const QString& userId, int failures);

    base_app& m_owner;
    QSet<QString> m_rights; // item key + '\x1f' + right
};

} // namespace tt::shell
