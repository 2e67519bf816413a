#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <variant>

namespace tt {

// A value whose kind matters to the caller ("a value that is not text writes nothing"):
// null, text, number, logical, date, date-time or an object reference.
class Value
{
public:
    struct Null
    {
        bool operator==(const Null&) const = default;
    };
    using Object = std::shared_ptr<void>;
    enum class Kind { Null, Text, Number, Logical, Date, DateTime, Object };

    Value() = default;
    Value(const QString& text) : m_v(text) {}
    Value(const char* text) : m_v(QString::fromUtf8(text)) {}
    Value(double number) : m_v(number) {}
    Value(int number) : m_v(double(number)) {}
    Value(qint64 number) : m_v(double(number)) {}
    Value(bool logical) : m_v(logical) {}
    Value(const QDate& date) : m_v(date) {}
    Value(const QDateTime& dateTime) : m_v(dateTime) {}
    static Value object(Object o)
    {
        Value v;
        v.m_v = std::move(o);
        return v;
    }

    Kind kind() const { return static_cast<Kind>(m_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isText() const { return kind() == Kind::Text; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isLogical() const { return kind() == Kind::Logical; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isDateTime() const { return kind() == Kind::DateTime; }
    bool isObject() const { return kind() == Kind::Object; }

    // Typed reads; a value of another kind gives the empty value of the asked kind.
    QString text() const;
    double number() const;
    bool logical() const;
    QDate date() const;
    QDateTime dateTime() const;
    Object objectRef() const;

    // The text of a text value, nothing for any other kind.
    std::optional<QString> asText() const;

    QVariant toVariant() const;
    static Value fromVariant(const QVariant& v);

    bool operator==(const Value& other) const;

private:
    std::variant<Null, QString, double, bool, QDate, QDateTime, Object> m_v;
};

} // namespace tt
