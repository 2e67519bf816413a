/*
 * Fills the security and menu tables that the manager tests read. SecurityRows opens the security
 * database in a session of its own when built, and its methods insert rows through work areas that
 * table() opens on first use and shares from then on. The same object lets a test read, lock or
 * delete a user's row from outside the application under test. The free functions build menu rows
 * and write them in a session that ends with the call.
 */
#include "tests/shell/managers/SecurityRows.h"

#include "platform/data/FreeTable.h"
#include "shell/PasswordStore.h"
#include "shell/ShellTables.h"
#include "tests/support/ResultAsserts.h"

#include <gtest/gtest.h>

namespace tt::shell::test {

// ASSERT macros return from the function and cannot stand in a constructor, so failures are added
// by hand. The other methods need the session and m_db set here.
SecurityRows::SecurityRows(const QString& dataFolder)
{
    auto session = data::DataSession::create();
    if (!session) {
        ADD_FAILURE() << "no session";
        return;
    }
    m_session = std::move(*session);
    auto db = openSecurityDatabase(*m_session, dataFolder);
    if (!db) {
        ADD_FAILURE() << db.error().message.toStdString();
        return;
    }
    m_db = *db;
}

data::WorkArea* SecurityRows::table(const QString& name)
{
    if (data::WorkArea* open = m_session->workArea(name))
        return open;
    auto opened = m_session->openTable(*m_db, name);
    return opened ? *opened : nullptr;
}

void SecurityRows::addUser(const QString& id, const QString& name, const QString& password, bool supervisor,
                           bool tips)
{
    auto hash = hashPassword(password, 1000);
    ASSERT_OK(hash);
    addUserStored(id, name, *hash, supervisor);
    if (tips)
        ASSERT_OK(user(id)->Replace(u"Tips", Value(true)));
}

// stored is written as given, which lets tests put in a legacy checksum or an empty value.
void SecurityRows::addUserStored(const QString& id, const QString& name, const QString& stored,
                                 bool supervisor)
{
    ASSERT_OK(
        table(QStringLiteral("Users"))
            ->insertRow({{QStringLiteral("UserId"), Value(id)},
                         {QStringLiteral("UserName"), Value(name)},
                         {QStringLiteral("Supervisor"), Value(supervisor)},
                         {QStringLiteral("cErxUserName"), Value(name + QStringLiteral("-erx"))},
                         {QStringLiteral("Email"), Value(id.toLower() + QStringLiteral("@example.org"))},
                         {QStringLiteral("Password"), Value(stored)}}));
}

void SecurityRows::addMember(const QString& userId, const QString& group)
{
    ASSERT_OK(table(QStringLiteral("Usr2Grp"))
                  ->insertRow({{QStringLiteral("UserID"), Value(userId)},
                               {QStringLiteral("GroupID"), Value(group)}}));
}

// holder may be a group or a user id; both go in GroupID. The six flags are written out each time:
// RW sets READ and WRITE true and the other four false.
void SecurityRows::addRights(const QString& item, const QString& holder, const QString& flags)
{
    data::FieldValues row{{QStringLiteral("ItemID"), Value(item.toUpper())},
                          {QStringLiteral("GroupID"), Value(holder)}};
    const std::pair<QChar, const char*> rights[] = {{u'A', "ACCESS"}, {u'R', "READ"},   {u'W', "WRITE"},
                                                    {u'C', "CREATE"}, {u'D', "DELETE"}, {u'P', "PRINT"}};
    for (const auto& [letter, field] : rights)
        row.emplace_back(QString::fromLatin1(field), Value(flags.contains(letter)));
    ASSERT_OK(table(QStringLiteral("Rights"))->insertRow(row));
}

// Unlike in addRights, item keeps its case and spaces, so a test can check how lookups treat them.
void SecurityRows::addItem(const QString& item)
{
    ASSERT_OK(table(QStringLiteral("Items"))
                  ->insertRow({{QStringLiteral("ItemId"), Value(item)},
                               {QStringLiteral("Type"), Value(QStringLiteral("FORM"))}}));
}

// Moves the one shared Users work area and returns it, so an earlier result then stands on the new
// user too. Null when the id is not found or the search fails.
data::WorkArea* SecurityRows::user(const QString& id)
{
    data::WorkArea* users = table(QStringLiteral("Users"));
    if (!users)
        return nullptr;
    auto found = users->Locate([&](const data::RecordView& r) { return r.field(u"UserId").text() == id; });
    return found && *found ? users : nullptr;
}

data::FieldValues menuRow(const char* menuId, const char* type, const char* popup, int order,
                          const char* descript, std::initializer_list<std::pair<const char*, Value>> more)
{
    data::FieldValues r{{QStringLiteral("MENUID"), Value(QString::fromLatin1(menuId))},
                        {QStringLiteral("MENUTYPE"), Value(QString::fromLatin1(type))},
                        {QStringLiteral("POPUP"), Value(QString::fromLatin1(popup))},
                        {QStringLiteral("POPUPORDER"), Value(order)},
                        {QStringLiteral("DESCRIPT"), Value(QString::fromLatin1(descript))}};
    // These are appended, so a name already among the first five would occur twice and not be
    // replaced.
    for (const auto& [name, value] : more)
        r.emplace_back(QString::fromLatin1(name), value);
    return r;
}

void addMenuRows(const QString& dataFolder, const std::vector<data::FieldValues>& rows)
{
    auto session = data::DataSession::create();
    ASSERT_OK(session);
    auto menu = data::openFreeTable(**session, mastMenuPath(dataFolder), mastMenuSchema());
    ASSERT_OK(menu);
    for (const auto& r : rows)
        ASSERT_OK((*menu)->insertRow(r));
}

} // namespace tt::shell::test
