#include "platform/core/Value.h"

namespace tt {

QString Value::text() const
{
    if (auto* s = std::get_if<QString>(&m_v))
        return *s;
    return {};
}

double Value::number() const
{
    if (auto* n = std::get_if<double>(&m_v))
        return *n;
    return 0.0;
}

bool Value::logical() const
{
    if (auto* b = std::get_if<bool>(&m_v))
        return *b;
    return false;
}

QDate Value::date() const
{
    if (auto* d = std::get_if<QDate>(&m_v))
        return *d;
    return {};
}

QDateTime Value::dateTime() const
{
    if (auto* t = std::get_if<QDateTime>(&m_v))
        return *t;
    return {};
}

Value::Object Value::objectRef() const
{
    if (auto* o = std::get_if<Object>(&m_v))
        return *o;
    return {};
}

std::optional<QString> Value::asText() const
{
    if (auto* s = std::get_if<QString>(&m_v))
        return *s;
    return std::nullopt;
}

QVariant Value::toVariant() const
{
    switch (kind()) {
    case Kind::Null:
    case Kind::Object:
        return {};
    case Kind::Text:
        return text();
    case Kind::Number:
        return number();
    case Kind::Logical:
        return logical();
    case Kind::Date:
        return date();
    case Kind::DateTime:
        return dateTime();
    }
    return {};
}

Value Value::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Value(v.toString());
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    default:
        return Value(v.toString());
    }
}

bool Value::operator==(const Value& other) const
{
    return m_v == other.m_v;
}

} // namespace tt
