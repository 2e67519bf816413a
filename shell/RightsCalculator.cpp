#include "shell/RightsCalculator.h"

#include <algorithm>

namespace tt::shell {

namespace {

QString holderKey(const QString& id)
{
    return id.trimmed().toUpper();
}

} // namespace

QString RightsCalculator::itemKey(const QString& item)
{
    QString key = item.toUpper().left(40);
    while (key.endsWith(u' '))
        key.chop(1);
    return key;
}

std::vector<HeldRight> RightsCalculator::calculate(const QString& userId, const QStringList& groups,
                                                   const std::vector<RightsRow>& rows) const
{
    std::vector<HeldRight> held;
    const QString user = holderKey(userId);
    if (user.isEmpty())
        return held;
    QSet<QString> groupSet;
    for (const QString& g : groups)
        groupSet.insert(holderKey(g));
    auto find = [&](const HeldRight& r) { return std::find(held.begin(), held.end(), r); };
    for (const RightsRow& row : rows) {
        if (!groupSet.contains(holderKey(row.holder)))
            continue;
        for (int i = 0; i < 6; ++i) {
            HeldRight r{itemKey(row.itemId), rightNames()[i]};
            if (row.flags[size_t(i)] && find(r) == held.end())
                held.push_back(r);
        }
    }
    for (const RightsRow& row : rows) {
        if (holderKey(row.holder) != user)
            continue;
        for (int i = 0; i < 6; ++i) {
            HeldRight r{itemKey(row.itemId), rightNames()[i]};
            auto at = find(r);
            if (row.flags[size_t(i)] && at == held.end())
                held.push_back(r);
            else if (!row.flags[size_t(i)] && at != held.end())
                held.erase(at);
        }
    }
    return held;
}

} // namespace tt::shell
