#pragma once

#include "platform/core/Value.h"
#include "shell/base_mgr.h"

#include <QPointer>
#include <QString>

#include <vector>

namespace tt::shell {

// The runtime's "wrong type or null" error of the collection.
inline constexpr int kInvalidArgument = 1742;

// An ordered collection of objects, each with an optional key (stored upper-cased).
// Positions count from 1. The empty collection holds one slot with no object and an empty
// key, and counts 0. It holds its objects weakly: one that ends meanwhile reads as null.
class base_mgr_wcollection : public base_mgr
{
    Q_OBJECT
public:
    explicit base_mgr_wcollection(QObject* parent = nullptr);

    // The position of an entry, 0 for none. A text is freed of zero characters, trimmed and
    // upper-cased and must equal a key; a number gives its integer part, 0 when that lies
    // outside 0 to count. Any other value is error 1742 (through the error protocol), and 0.
    int GetItem(const Value& xIndex);
    // Empties the collection.
    void InitCollection();

    // The number of entries (0 when the only slot is empty); also kept in icount.
    int count();
    // The object at GetItem(xIndex); null for 0.
    QObject* item(const Value& xIndex);
    // The key at a position; empty outside the collection.
    QString keys(int n) const;
    // Store one element, at a position inside the slots.
    void setItem(int n, QObject* object);
    void setKeys(int n, const QString& key);

    // Appends an entry and returns the object; a null object is error 1742 and adds nothing.
    // A non-empty text key is stored upper-cased; a key without blanks that begins with a
    // letter also becomes the object's name.
    QObject* Add(QObject* xObjRef, const Value& xKey = Value());
    // "ALL" (any case) releases every object and empties the collection. Otherwise removes
    // the entry GetItem finds: the last entry takes its place (so the order changes); the
    // object itself stays. No entry found, nothing removed.
    void Remove(const Value& xIndex);
    // Releases the collection itself.
    void Release();

    int icount = 0;

private:
    bool isEmpty() const { return m_items.size() == 1 && !m_items[0]; }
    void invalidArgument(const QString& method, const QString& why);

    std::vector<QPointer<QObject>> m_items;
    std::vector<QString> m_keys;
};

} // namespace tt::shell
