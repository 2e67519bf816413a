#include "communications/RecordFields.h"

#include "communications/StoredPassword.h"
#include "platform/data/WorkArea.h"

namespace tt::comm {

QString passwordForBox(const data::WorkArea& area, QStringView field)
{
    const Result<QString> plain = revealPassword(area.Field(field).text());
    return plain ? *plain : QString();
}

Status storePasswordFromBox(data::WorkArea& area, QStringView field, const QString& plain)
{
    const Result<QString> stored = protectPassword(plain);
    if (!stored)
        return tl::unexpected(stored.error());
    return area.Replace(field, Value(*stored));
}

QString maskedBoxValue(const QString& text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return text.trimmed();
    }
    return {};
}

int fieldWidth(const data::WorkArea& area, QStringView field)
{
    const data::FieldDef* f = area.schema().field(field);
    return f && f->type == data::FieldType::Character ? f->width : 0;
}

} // namespace tt::comm
