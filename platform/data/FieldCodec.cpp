#include "platform/data/FieldCodec.h"

#include "platform/core/Text.h"
#include "platform/data/DataError.h"
#include "platform/data/SqlDialect.h"

#include <cmath>

namespace tt::data {

namespace {

// An empty text that binds as '' and not as NULL (a null QString binds NULL).
QString emptyText()
{
    return QStringLiteral("");
}

QString nonNull(const QString& s)
{
    return s.isNull() ? emptyText() : s;
}

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(kDateFormat) : emptyText();
}

QString dateTimeText(const QDateTime& t)
{
    return t.isValid() ? t.toLocalTime().toString(kDateTimeFormat) : emptyText();
}

// Cut to the width in characters without splitting a surrogate pair, then drop the
// trailing blanks.
QString characterText(const QString& text, int width)
{
    QString s = text;
    if (width > 0 && s.size() > width) {
        qsizetype cut = width;
        if (s.at(cut - 1).isHighSurrogate())
            --cut;
        s.truncate(cut);
    }
    return nonNull(trimTrailingBlanks(s));
}

tl::unexpected<Error> mismatch(const FieldDef& field)
{
    return dataFail(kDataTypeMismatch, QStringLiteral("Data type mismatch writing field %1").arg(field.name));
}

tl::unexpected<Error> overflow(const FieldDef& field)
{
    return dataFail(kNumericOverflow, QStringLiteral("Numeric overflow writing field %1").arg(field.name));
}

} // namespace

Value FieldCodec::blank(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::Character:
    case FieldType::Memo:
        return Value(emptyText());
    case FieldType::Numeric:
    case FieldType::Integer:
        return Value(0.0);
    case FieldType::Logical:
        return Value(false);
    case FieldType::Date:
        return Value(QDate());
    case FieldType::DateTime:
        return Value(QDateTime());
    }
    return {};
}

Result<QVariant> FieldCodec::toStorage(const FieldDef& field, const Value& value)
{
    if (field.nullable && value.isNull())
        return QVariant();
    const Value v = value.isNull() ? blank(field) : value;
    switch (field.type) {
    case FieldType::Character:
        if (!v.isText())
            return mismatch(field);
        return QVariant(characterText(v.text(), field.width));
    case FieldType::Memo:
        if (!v.isText())
            return mismatch(field);
        return QVariant(nonNull(v.text()));
    case FieldType::Numeric: {
        if (!v.isNumber() || !std::isfinite(v.number()))
            return mismatch(field);
        const double scale = std::pow(10.0, field.decimals);
        const double rounded = std::round(v.number() * scale) / scale;
        const int integerDigits = field.width - (field.decimals > 0 ? field.decimals + 1 : 0);
        if (std::fabs(rounded) >= std::pow(10.0, integerDigits))
            return overflow(field);
        return QVariant(rounded);
    }
    case FieldType::Integer: {
        if (!v.isNumber() || !std::isfinite(v.number()))
            return mismatch(field);
        const double r = std::round(v.number());
        if (r < -2147483648.0 || r > 2147483647.0)
            return overflow(field);
        return QVariant(qint64(r));
    }
    case FieldType::Logical:
        if (!v.isLogical())
            return mismatch(field);
        return QVariant(qint64(v.logical() ? 1 : 0));
    case FieldType::Date:
        if (v.isDate())
            return QVariant(dateText(v.date()));
        if (v.isDateTime())
            return QVariant(dateText(v.dateTime().toLocalTime().date()));
        return mismatch(field);
    case FieldType::DateTime:
        if (v.isDateTime())
            return QVariant(dateTimeText(v.dateTime()));
        if (v.isDate())
            return QVariant(v.date().isValid() ? dateTimeText(v.date().startOfDay()) : emptyText());
        return mismatch(field);
    }
    return mismatch(field);
}

Value FieldCodec::fromStorage(const FieldDef& field, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return field.nullable ? Value() : blank(field);
    switch (field.type) {
    case FieldType::Character:
    case FieldType::Memo:
        return Value(stored.toString());
    case FieldType::Numeric:
    case FieldType::Integer:
        return Value(stored.toDouble());
    case FieldType::Logical:
        return Value(stored.toLongLong() != 0);
    case FieldType::Date:
        return Value(QDate::fromString(stored.toString(), kDateFormat));
    case FieldType::DateTime: {
        QDateTime t = QDateTime::fromString(stored.toString(), kDateTimeFormat);
        return Value(t);
    }
    }
    return {};
}

QVariant FieldCodec::bindable(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
    case Value::Kind::Object:
        return QVariant();
    case Value::Kind::Text:
        return QVariant(nonNull(value.text()));
    case Value::Kind::Number:
        return QVariant(value.number());
    case Value::Kind::Logical:
        return QVariant(qint64(value.logical() ? 1 : 0));
    case Value::Kind::Date:
        return QVariant(dateText(value.date()));
    case Value::Kind::DateTime:
        return QVariant(dateTimeText(value.dateTime()));
    }
    return QVariant();
}

Result<QVariant> FieldCodec::seekKey(const FieldDef& field, bool upper, const Value& value)
{
    if (field.type == FieldType::Character || field.type == FieldType::Memo) {
        if (!value.isText())
            return mismatch(field);
        QString s = trimTrailingBlanks(value.text());
        return QVariant(nonNull(upper ? SqlDialect::upper(s) : s));
    }
    FieldDef unlimited = field;
    if (unlimited.type == FieldType::Numeric)
        unlimited.width = 20;
    return toStorage(unlimited, value);
}

} // namespace tt::data
