#include "shell/base_security_mgr.h"

#include "platform/core/Text.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/os/PathIgnoringCase.h"
#include "programs/common/FormsByName.h"
#include "programs/common/Globals.h"
#include "shell/PasswordStore.h"
#include "shell/ShellTables.h"
#include "shell/base_app.h"
#include "shell/base_user.h"

#include <QDir>
#include <QLoggingCategory>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcSecurity, "tt.shell.security")

const QString kMyRights = QStringLiteral("MyRights");
std::function<void()> g_firstRunSetup;
std::function<std::optional<PracticeInfo>()> g_practice;

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString currentFolder()
{
    const QString folder = folders().gcStartupFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

data::DataSession* defaultSession()
{
    auto session = data::defaultDataSession();
    return session ? *session : nullptr;
}

} // namespace

base_security_mgr::base_security_mgr(base_app& owner, QObject* parent) : base_mgr(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("oSecurityMgr"));
}

void base_security_mgr::setFirstRunSetup(std::function<void()> setup)
{
    g_firstRunSetup = std::move(setup);
}

void base_security_mgr::setPractice(std::function<std::optional<PracticeInfo>()> practice)
{
    g_practice = std::move(practice);
}

bool base_security_mgr::Init()
{
    if (!OpenData())
        return false;
    LoadSecure();
    return true;
}

bool base_security_mgr::OpenData()
{
    data::DataSession* session = defaultSession();
    if (!session)
        return false;
    const QString folder = m_owner.icDefaultDataDir();
    if (!QFileInfo(securityPath(folder)).isFile())
        return false;
    auto db = openSecurityDatabase(*session, folder);
    if (!db) {
        qCWarning(lcSecurity) << "cannot open Security:" << db.error().message;
        return false;
    }
    const std::pair<const char*, const char*> tables[] = {
        {"Users", "Users01"}, {"Usr2Grp", "ByUser"}, {"Groups", "ById"},         {"Items", "ById"},
        {"Rights", "ByItem"}, {"QLSApps", "QLSA01"}, {"LoginFailures", "UserId"}};
    for (const auto& [table, order] : tables) {
        const QString name = QString::fromLatin1(table);
        data::WorkArea* open = session->workArea(name);
        if (!open) {
            auto opened = session->openTable(**db, name);
            if (!opened) {
                qCWarning(lcSecurity) << "cannot open" << name << opened.error().message;
                continue;
            }
            open = *opened;
        }
        if (name != QLatin1String("QLSApps"))
            (void)open->SetOrder(QString::fromLatin1(order));
    }
    return true;
}

data::WorkArea* base_security_mgr::area(const QString& alias) const
{
    data::DataSession* session = defaultSession();
    return session ? session->workArea(alias) : nullptr;
}

data::WorkArea* base_security_mgr::users() const
{
    return area(QStringLiteral("Users"));
}

void base_security_mgr::restrictToSupervisors(bool only)
{
    if (data::WorkArea* u = users()) {
        if (only)
            u->SetFilter([](const data::RecordView& row) { return row.field(u"Supervisor").logical(); });
        else
            u->SetFilter({});
        if (only || u->Eof())
            (void)u->GoTop();
    }
}

// ---- log-in and log-out

void base_security_mgr::Login()
{
    data::WorkArea* u = users();
    if (!u || u->Eof() || !m_owner.user())
        return;
    (void)runStep(QStringLiteral("Login"), [&]() -> Status {
        return u->Replace({{QStringLiteral("Status"), Value(QStringLiteral("I"))},
                           {QStringLiteral("Time_Out"), Value(QDateTime())},
                           {QStringLiteral("Time_In"), Value(os::clock().now())}});
    });
    enterUser();
}

void base_security_mgr::enterUser()
{
    data::WorkArea* u = users();
    base_user* user = m_owner.user();
    (void)user->setUserId(trimBlanks(u->Field(u"UserId").text()));
    user->setUserName(u->Field(u"UserName").text());
    user->Ext = u->Field(u"Ext").text();
    user->Pager = u->Field(u"Pager").text();
    user->Email = u->Field(u"Email").text();
    user->setSupervisor(u->Field(u"Supervisor").logical());
    user->cErxUserName =
        m_owner.icAppName().startsWith(QLatin1String("TLD")) ? QString() : u->Field(u"cErxUserName").text();
    // Keyboard macros have no counterpart here: Macros is left as stored.
    setMainCaption(true);
    LoadRights();
}

void base_security_mgr::setMainCaption(bool withUser)
{
    MainWindowObject* main = m_owner.mainWindow();
    if (!main)
        return;
    QString caption = m_owner.icSystemName() + QStringLiteral(" (v") + m_owner.icVersion() + u')';
    if (withUser) {
        caption += QStringLiteral(" ") + QStringLiteral(" [User: ") + trimBlanks(m_owner.user()->UserName()) +
                   QStringLiteral(" ]");
        if (const std::optional<PracticeInfo> practice = g_practice ? g_practice() : std::nullopt) {
            caption += QStringLiteral(" - ") + practice->PracName.trimmed();
            if (m_owner.icAppName().startsWith(QLatin1String("TLD")))
                caption += QStringLiteral(" [ Tax ID: ") + practice->TaxID + QStringLiteral(" ] Phone: ") +
                           practice->Phone;
        }
    }
    main->setCaption(caption);
}

bool base_security_mgr::seekUser(const QString& userId)
{
    data::WorkArea* u = users();
    if (!u || userId.isEmpty())
        return false;
    auto found = u->SetOrder(QStringLiteral("Users01")).and_then([&] {
        return u->Seek(Value(userId), data::SeekMode::Exact);
    });
    return found && *found;
}

void base_security_mgr::Logout()
{
    base_user* user = m_owner.user();
    const QString id = user ? user->UserId() : QString();
    if (!id.isEmpty() && seekUser(id)) {
        data::WorkArea* u = users();
        // Another workstation holding the row: no stamp, and nothing said.
        if (u->LockRow()) {
            (void)u->Replace({{QStringLiteral("Status"), Value(QStringLiteral("0"))},
                              {QStringLiteral("Time_In"), Value(QDateTime())},
                              {QStringLiteral("Time_Out"), Value(os::clock().now())}});
            u->UnlockRow();
        }
    }
    if (user)
        user->loggedOut();
    m_rights.clear();
    if (data::DataSession* session = defaultSession()) {
        if (data::WorkArea* rights = session->workArea(kMyRights))
            (void)data::CreateCursor(*session, kMyRights, rights->schema().fields, rights->schema().tags);
    }
    setMainCaption(false);
}

bool base_security_mgr::GetNewUser(bool tlSupervisorOnly)
{
    if (ConsoleManager* consoles = m_owner.oConsoleMgr())
        consoles->CloseAllConsoles();
    if (ToolBarManager* toolbars = m_owner.oToolBarMgr())
        toolbars->CloseToolBars(m_owner.inMainId);
    Logout();
    if (auto shown = DoFormByName(QStringLiteral("LOGIN"), this, {Value(0), Value(tlSupervisorOnly)}); !shown)
        qCWarning(lcSecurity) << "no login window:" << shown.error().message;
    const base_user* user = m_owner.user();
    if (!user || user->UserId().isEmpty())
        return true;
    if (seekUser(user->UserId()) && users()->Field(u"Tips").logical())
        (void)DoFormByName(QStringLiteral("Tips"), this, {Value(0)});
    if (!os::pathIgnoringCase(currentFolder(), QStringLiteral("FIRSTTIME.TXT")).isEmpty() && g_firstRunSetup)
        g_firstRunSetup();
    return true;
}

void base_security_mgr::SetUserTips(bool showTips)
{
    const base_user* user = m_owner.user();
    if (user && seekUser(user->UserId()))
        (void)users()->Replace(u"Tips", Value(showTips));
}

// ---- the password check

std::optional<int> base_security_mgr::failuresOf(const QString& userId, QDateTime* last)
{
    data::WorkArea* f = area(QStringLiteral("LoginFailures"));
    if (!f)
        return std::nullopt;
    auto found = f->SetOrder(QStringLiteral("UserId")).and_then([&] {
        return f->Seek(Value(userId), data::SeekMode::Exact);
    });
    if (!found)
        return std::nullopt;
    if (!*found)
        return 0;
    *last = f->Field(u"tLastFailure").dateTime();
    return int(f->Field(u"nFailures").number());
}

void base_security_mgr::countFailure(const QString& userId, int failures)
{
    data::WorkArea* f = area(QStringLiteral("LoginFailures"));
    if (!f)
        return;
    const QDateTime now = os::clock().now();
    auto found = f->SetOrder(QStringLiteral("UserId")).and_then([&] {
        return f->Seek(Value(userId), data::SeekMode::Exact);
    });
    Status s;
    if (found && *found)
        s = f->Replace(
            {{QStringLiteral("nFailures"), Value(failures)}, {QStringLiteral("tLastFailure"), Value(now)}});
    else if (found)
        s = f->insertRow({{QStringLiteral("UserId"), Value(userId)},
                          {QStringLiteral("nFailures"), Value(failures)},
                          {QStringLiteral("tLastFailure"), Value(now)}})
                .map([](qint64) {});
    if (!found || !s)
        qCWarning(lcSecurity) << "cannot count a failed login of" << userId;
}

LoginOutcome base_security_mgr::checkLogin(const QString& typedPassword, bool supervisorsOnly)
{
    LoginOutcome outcome;
    data::WorkArea* u = users();
    data::DataSession* session = defaultSession();
    if (!u || !session || u->Eof())
        return outcome;
    // Another workstation may have changed or removed the row since the list was read.
    const qint64 recno = u->RecNo();
    if (!u->Go(recno) || u->isDeleted())
        return outcome;
    const QString userId = trimBlanks(u->Field(u"UserId").text());
    if (userId.isEmpty() || (supervisorsOnly && !u->Field(u"Supervisor").logical()))
        return outcome;

    QDateTime last;
    int failures = failuresOf(userId, &last).value_or(0);
    const QDateTime now = os::clock().now();
    if (failures >= kLockOutFailures) {
        const QDateTime until = last.addSecs(kLockOutMinutes * 60);
        if (last.isValid() && now < until) {
            outcome.kind = LoginOutcome::LockedOut;
            outcome.until = until;
            return outcome;
        }
        failures = 0;
    }
    (void)u->Go(recno);
    const PasswordMatch match = checkPassword(u->Field(u"Password").text(), typedPassword);
    if (match == PasswordMatch::No) {
        outcome.kind = LoginOutcome::WrongPassword;
        outcome.failures = failures + 1;
        countFailure(userId, outcome.failures);
        (void)u->Go(recno);
        return outcome;
    }

    // The stamp, a replaced password and the cleared count: all or nothing.
    Result<QString> replacement = QString();
    if (match == PasswordMatch::YesRewrite)
        replacement = hashPassword(typedPassword);
    Status written = replacement.map([](const QString&) {});
    if (written)
        written = session->beginTransaction();
    if (written) {
        data::FieldValues stamp{{QStringLiteral("Status"), Value(QStringLiteral("I"))},
                                {QStringLiteral("Time_Out"), Value(QDateTime())},
                                {QStringLiteral("Time_In"), Value(now)}};
        if (!replacement->isEmpty())
            stamp.emplace_back(QStringLiteral("Password"), Value(*replacement));
        written = u->Go(recno).and_then([&] { return u->Replace(stamp); });
        if (written) {
            QDateTime ignored;
            if (failuresOf(userId, &ignored).value_or(0) > 0)
                written = area(QStringLiteral("LoginFailures"))->Delete();
        }
        written = written ? session->endTransaction() : written;
        if (!written)
            (void)session->rollbackTransaction();
    }
    (void)u->Go(recno);
    if (!written) {
        qCWarning(lcSecurity) << "the login of" << userId
                              << "could not be written:" << written.error().message;
        return outcome;
    }
    enterUser();
    outcome.kind = LoginOutcome::LoggedIn;
    return outcome;
}

// ---- groups and rights

bool base_security_mgr::MemberOf(const QString& cGroupId)
{
    const base_user* user = m_owner.user();
    const QString id = user ? user->UserId() : QString();
    const QString group = trimBlanks(cGroupId);
    data::WorkArea* members = area(QStringLiteral("Usr2Grp"));
    if (id.isEmpty() || group.isEmpty() || !members)
        return false;
    auto found = members->SetOrder(QStringLiteral("ByGroup")).and_then([&] {
        return members->Seek(std::vector<Value>{Value(group), Value(id)}, data::SeekMode::Exact);
    });
    return found && *found;
}

bool base_security_mgr::Granted(const QString& item, const QString& right) const
{
    if (!goApp())
        return true;
    const QString name = right.trimmed().toUpper();
    if (!rightNames().contains(name))
        return false;
    const UserObject* user = m_owner.oUser();
    if (user && !user->UserId().isEmpty() && user->Supervisor())
        return true;
    return m_rights.contains(RightsCalculator::itemKey(item) + u'\x1f' + name);
}

void base_security_mgr::LoadRights()
{
    data::DataSession* session = defaultSession();
    if (!session)
        return;
    data::WorkArea* selected = session->selected();
    m_rights.clear();
    (void)runStep(QStringLiteral("LoadRights"), [&]() -> Status {
        auto cursor = data::CreateCursor(
            *session, kMyRights,
            {data::FieldDef::character(QStringLiteral("ID"), 40),
             data::FieldDef::character(QStringLiteral("RIGHT"), 6)},
            {data::IndexTag{QStringLiteral("ID"),
                            {{QStringLiteral("ID"), false}, {QStringLiteral("RIGHT"), false}},
                            false}});
        if (!cursor)
            return tl::unexpected(cursor.error());
        const UserObject* user = m_owner.oUser();
        const QString id = user ? user->UserId().trimmed().toUpper() : QString();
        data::WorkArea* rights = session->workArea(QStringLiteral("Rights"));
        data::WorkArea* members = session->workArea(QStringLiteral("Usr2Grp"));
        if (id.isEmpty() || !rights || !members)
            return (*cursor)->SetOrder(QStringLiteral("ID"));
        const QString membersSql = quoted(members->database()->name()) + QStringLiteral(".\"Usr2Grp\"");
        const QString rightsSql = quoted(rights->database()->name()) + QStringLiteral(".\"Rights\"");
        auto groups = data::SelectValues(*session,
                                         QStringLiteral("SELECT \"GroupID\" FROM ") + membersSql +
                                             QStringLiteral(" WHERE UPPER(TRIM(\"UserID\")) = ?"),
                                         {Value(id)});
        if (!groups)
            return tl::unexpected(groups.error());
        auto rows = data::SelectValues(
            *session,
            QStringLiteral("SELECT \"ItemID\", \"GroupID\", \"ACCESS\", \"READ\", \"WRITE\", \"CREATE\", "
                           "\"DELETE\", \"PRINT\" FROM ") +
                rightsSql +
                QStringLiteral(" WHERE UPPER(TRIM(\"GroupID\")) = ? OR UPPER(TRIM(\"GroupID\")) IN "
                               "(SELECT UPPER(TRIM(\"GroupID\")) FROM ") +
                membersSql + QStringLiteral(" WHERE UPPER(TRIM(\"UserID\")) = ?) ORDER BY rowid"),
            {Value(id), Value(id)});
        if (!rows)
            return tl::unexpected(rows.error());
        QStringList groupIds;
        for (const auto& g : *groups)
            groupIds << g[0].text();
        std::vector<RightsRow> input;
        input.reserve(rows->size());
        for (const auto& r : *rows) {
            RightsRow row{r[0].text(), r[1].text(), {}};
            for (size_t i = 0; i < 6; ++i)
                row.flags[i] = r[i + 2].logical();
            input.push_back(std::move(row));
        }
        for (const HeldRight& held : RightsCalculator().calculate(id, groupIds, input)) {
            m_rights.insert(held.item + u'\x1f' + held.right);
            auto added = (*cursor)->insertRow(
                {{QStringLiteral("ID"), Value(held.item)}, {QStringLiteral("RIGHT"), Value(held.right)}});
            if (!added)
                return tl::unexpected(added.error());
        }
        return (*cursor)->SetOrder(QStringLiteral("ID"));
    });
    if (selected && selected != session->workArea(kMyRights))
        session->select(selected);
}

void base_security_mgr::LoadSecure()
{
    iaSecureItems.clear();
    data::WorkArea* items = area(QStringLiteral("Items"));
    if (!items)
        return;
    (void)runStep(QStringLiteral("LoadSecure"), [&]() -> Status {
        if (auto s = items->SetOrder(QStringLiteral("ById")); !s)
            return s;
        return items->Scan([&](const data::RecordView& row) {
            iaSecureItems.emplace_back(row.field(u"ItemId").text(), row.field(u"Type").text());
        });
    });
}

bool base_security_mgr::IsSecure(const QString& item) const
{
    const QString wanted = item.trimmed().toUpper();
    for (const auto& [id, type] : iaSecureItems) {
        (void)type;
        if (id.trimmed().toUpper() == wanted)
            return true;
    }
    return false;
}

} // namespace tt::shell
