#pragma once

#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace tt::shell::test {

// The installed Security database in a session of its own: another workstation.
class SecurityRows
{
public:
    explicit SecurityRows(const QString& dataFolder);

    // A user with a PBKDF2 hash of the password (a few iterations), or with this stored value.
    void addUser(const QString& id, const QString& name, const QString& password, bool supervisor = false,
                 bool tips = false);
    void addUserStored(const QString& id, const QString& name, const QString& stored,
                       bool supervisor = false);
    void addMember(const QString& user, const QString& group);
    // Rights flags as a string of the rights' first letters: "ARWCDP" (any subset).
    void addRights(const QString& item, const QString& holder, const QString& flags);
    void addItem(const QString& item);

    // The user's row (positioned); null when there is none.
    data::WorkArea* user(const QString& id);
    data::WorkArea* table(const QString& name);
    data::DataSession& session() { return *m_session; }

private:
    std::unique_ptr<data::DataSession> m_session;
    data::Database* m_db = nullptr;
};

// A MastMenu row of these fields and any others by name.
data::FieldValues menuRow(const char* menuId, const char* type, const char* popup, int order,
                          const char* descript,
                          std::initializer_list<std::pair<const char*, Value>> more = {});
// Adds the rows to the installed MastMenu, through a session of its own.
void addMenuRows(const QString& dataFolder, const std::vector<data::FieldValues>& rows);

} // namespace tt::shell::test
