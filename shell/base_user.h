#pragma once

#include "libs/common/base_custom.h"
#include "programs/common/AppObject.h"

#include <QString>

namespace tt::shell {

// The application object's record of the current user (oUser), filled at log-in and emptied
// at log-out by the security manager. An empty UserId: nobody is logged in.
class base_user : public fw::base_custom, public UserObject
{
    Q_OBJECT
public:
    explicit base_user(QObject* parent = nullptr) : fw::base_custom(parent) {}

    QString UserId() const override { return m_userId; }
    QString UserName() const override { return m_userName; }
    bool Supervisor() const override { return m_supervisor; }
    // UserId, UserName, Ext, Pager, Email, Supervisor, cErxUserName, AccessLevel by name
    // (ignoring case), then any property a derived class declares.
    std::optional<Value> property(const QString& name) const override;

    // A user id names the user's files: 1 to 4 letters or digits, or empty (nobody). False,
    // with nothing changed, for any other text.
    bool setUserId(const QString& userId);

    QString Ext;
    QString Pager;
    QString Email;
    QString cErxUserName;
    QString AccessLevel = QStringLiteral("0");
    void setUserName(const QString& name) { m_userName = name; }
    void setSupervisor(bool supervisor) { m_supervisor = supervisor; }

    // What a log-out leaves: UserId, UserName, Ext, Pager and Email empty, Supervisor false;
    // cErxUserName and AccessLevel kept.
    void loggedOut();
    // Sets every property whose name begins with "USER_" (any case) to empty text; this
    // class declares none.
    void NewUser();

private:
    QString m_userId;
    QString m_userName;
    bool m_supervisor = false;
};

} // namespace tt::shell
