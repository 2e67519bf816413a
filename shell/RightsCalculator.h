#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tt::shell {

// The six rights, in the order they are granted.
inline const QStringList& rightNames()
{
    static const QStringList names{QStringLiteral("ACCESS"), QStringLiteral("READ"),
                                   QStringLiteral("WRITE"),  QStringLiteral("CREATE"),
                                   QStringLiteral("DELETE"), QStringLiteral("PRINT")};
    return names;
}

// One Rights row: the item, its holder (a group or a user) and the six flags.
struct RightsRow
{
    QString itemId;
    QString holder;
    std::array<bool, 6> flags{};
};

// One right a user holds on an item.
struct HeldRight
{
    QString item; // upper case, at most 40 characters, no trailing blanks
    QString right;
    bool operator==(const HeldRight&) const = default;
};

// The user's rights from the Rights rows: the union of the rights of every group the user is
// in, then the user's own rows, which grant a right or withdraw one a group gave. Pairs in
// the order they were first granted.
class RightsCalculator
{
public:
    // The item id as rights compare it: upper case, cut to 40, without trailing blanks.
    static QString itemKey(const QString& item);

    std::vector<HeldRight> calculate(const QString& userId, const QStringList& groups,
                                     const std::vector<RightsRow>& rows) const;
};

} // namespace tt::shell
