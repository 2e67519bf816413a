/*
 * Keeps objects and their keys in two vectors that must always have the same length: position n is
 * index n - 1 in both. item and Remove find their entry through GetItem, and count refreshes
 * icount.
 */
#include "shell/base_mgr_wcollection.h"

#include <cmath>

namespace tt::shell {

base_mgr_wcollection::base_mgr_wcollection(QObject* parent) : base_mgr(parent)
{
    InitCollection();
}

void base_mgr_wcollection::invalidArgument(const QString& method, const QString& why)
{
    (void)onError(Error{kInvalidArgument, why, method, 0});
}

int base_mgr_wcollection::GetItem(const Value& xIndex)
{
    const int n = count();
    if (xIndex.isText()) {
        const QString key = QString(xIndex.text()).remove(QChar(0)).trimmed().toUpper();
        // With duplicate keys the first one wins. An empty collection has n 0, so its blank slot
        // is not compared.
        for (int i = 0; i < n; ++i) {
            if (m_keys[size_t(i)] == key)
                return i + 1;
        }
        return 0;
    }
    if (xIndex.isNumber()) {
        // The fraction is cut, not rounded: 2.9 gives 2.
        const double whole = std::trunc(xIndex.number());
        return whole >= 0 && whole <= n ? int(whole) : 0;
    }
    invalidArgument(QStringLiteral("GetItem"),
                    QStringLiteral("Function argument value, type, or count is invalid."));
    return 0;
}

void base_mgr_wcollection::InitCollection()
{
    m_items.assign(1, nullptr);
    m_keys.assign(1, QString());
    icount = 0;
}

int base_mgr_wcollection::count()
{
    // A single entry whose object has ended counts as 0, while among several entries an ended one
    // still counts.
    icount = isEmpty() ? 0 : int(m_items.size());
    return icount;
}

QObject* base_mgr_wcollection::item(const Value& xIndex)
{
    const int at = GetItem(xIndex);
    return at > 0 ? m_items[size_t(at - 1)].data() : nullptr;
}

QString base_mgr_wcollection::keys(int n) const
{
    return n >= 1 && n <= int(m_keys.size()) ? m_keys[size_t(n - 1)] : QString();
}

void base_mgr_wcollection::setItem(int n, QObject* object)
{
    if (n >= 1 && n <= int(m_items.size()))
        m_items[size_t(n - 1)] = object;
}

void base_mgr_wcollection::setKeys(int n, const QString& key)
{
    if (n >= 1 && n <= int(m_keys.size()))
        m_keys[size_t(n - 1)] = key;
}

QObject* base_mgr_wcollection::Add(QObject* xObjRef, const Value& xKey)
{
    if (!xObjRef) {
        invalidArgument(QStringLiteral("Add"),
                        QStringLiteral("Function argument value, type, or count is invalid."));
        return nullptr;
    }
    QString key;
    if (xKey.isText() && !xKey.text().isEmpty()) {
        key = xKey.text().toUpper();
        if (!key.contains(u' ') && key.at(0).isLetter())
            xObjRef->setObjectName(key);
    }
    // Reuse the blank slot; appending would leave a null entry at position 1.
    if (isEmpty()) {
        m_items[0] = xObjRef;
        m_keys[0] = key;
    } else {
        m_items.emplace_back(xObjRef);
        m_keys.push_back(key);
    }
    count();
    return xObjRef;
}

void base_mgr_wcollection::Remove(const Value& xIndex)
{
    if (xIndex.isText() && xIndex.text().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0) {
        // The weak pointers matter here: an object already ended by an earlier delete reads as
        // null, and deleting null does nothing.
        for (const QPointer<QObject>& object : m_items)
            delete object.data();
        InitCollection();
        return;
    }
    const int at = GetItem(xIndex);
    if (at <= 0)
        return;
    // Removing position 1 of A, B, C leaves C, B. The last entry is reset instead, because isEmpty
    // expects one slot.
    if (count() > 1) {
        m_items[size_t(at - 1)] = m_items.back();
        m_keys[size_t(at - 1)] = m_keys.back();
        m_items.pop_back();
        m_keys.pop_back();
    } else {
        InitCollection();
    }
    count();
}

void base_mgr_wcollection::Release()
{
    // Deletion waits for the event loop; the held objects are not deleted with the collection.
    deleteLater();
}

} // namespace tt::shell
