/*
 * Reads a payor's field definitions into plain structures, and reads or writes the packed text
 * they describe through a control source. payorFieldsOf opens the definitions table if needed,
 * selects the payor's rows into a cursor and copies them out. The two packed-field functions share
 * packedArea, which turns "alias.field" into an open work area and a checked field name. They work
 * on that area's current row, so the caller must have positioned it.
 */
#include "suite/AbstractFieldData.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "programs/common/PracticeData.h"

namespace tt::suite {

namespace {

// Splits at the first dot: "claims.notes" gives the area claims and the field notes. Without a dot
// the whole text becomes the alias and the field stays empty, which is refused. The field comes
// back through the reference and counts only when the result is a success.
Result<data::WorkArea*> packedArea(data::DataSession& session, const QString& controlSource, QString& field)
{
    const qsizetype dot = controlSource.indexOf(u'.');
    const QString alias = controlSource.left(dot).trimmed();
    field = dot < 0 ? QString() : controlSource.mid(dot + 1).trimmed();
    if (alias.isEmpty() || field.isEmpty())
        return fail(
            QStringLiteral("The packed field \"%1\" must name an alias and its field").arg(controlSource));
    data::WorkArea* area = session.workArea(alias);
    if (!area)
        return fail(QStringLiteral("Alias %1 is not found").arg(alias));
    if (!area->hasField(field))
        return fail(QStringLiteral("Field %1 is not found in %2").arg(field, alias));
    return area;
}

} // namespace

Result<std::vector<AbstractField>> payorFieldsOf(data::DataSession& session, const QString& payorId)
{
    const QString payor = payorId.trimmed();
    if (payor.isEmpty())
        return std::vector<AbstractField>{};
    if (!session.workArea(u"AbstractDef")) {
        data::WorkArea* selected = session.selected();
        auto common = OpenCommon(session);
        if (!common)
            return tl::unexpected(common.error());
        auto opened = session.openTable(**common, QStringLiteral("AbstractDef"));
        // The caller's selected area is put back before the outcome is looked at, so a failed
        // opening restores it too.
        session.select(selected);
        if (!opened)
            return tl::unexpected(opened.error());
    }
    // The payor id is bound as a parameter, so quotes in it cannot alter the statement.
    auto cursor = data::SelectIntoCursor(session,
                                         QStringLiteral("SELECT * FROM AbstractDef WHERE TRIM(PayorId) = ? "
                                                        "ORDER BY nFieldNumber"),
                                         {Value(payor)}, QStringLiteral("crsAbstract"));
    if (!cursor)
        return tl::unexpected(cursor.error());
    std::vector<AbstractField> fields;
    data::WorkArea* rows = *cursor;
    if (auto top = rows->GoTop(); !top)
        return tl::unexpected(top.error());
    for (; !rows->Eof(); (void)rows->Skip()) {
        fields.push_back({int(rows->Field(u"nFieldNumber").number()), rows->Field(u"cPrompt").text(),
                          rows->Field(u"cFieldName").text().trimmed(), int(rows->Field(u"nLength").number()),
                          rows->Field(u"Format").text().trimmed(), rows->Field(u"InputMask").text().trimmed(),
                          rows->Field(u"Valid").text().trimmed(), rows->Field(u"StatusBarText").text()});
        // A negative length is taken as 0, so callers can rely on a length of at least 0.
        if (fields.back().nLength < 0)
            fields.back().nLength = 0;
    }
    return fields;
}

Result<QString> readPackedField(data::DataSession& session, const QString& controlSource)
{
    QString field;
    auto area = packedArea(session, controlSource, field);
    if (!area)
        return tl::unexpected(area.error());
    return (*area)->Field(field).text();
}

Status writePackedField(data::DataSession& session, const QString& controlSource, const QString& packed)
{
    QString field;
    auto area = packedArea(session, controlSource, field);
    if (!area)
        return tl::unexpected(area.error());
    // Past the last row there is nothing to replace, so the write fails with the alias named.
    if ((*area)->Eof())
        return fail(QStringLiteral("%1 has no current row").arg((*area)->alias()));
    return (*area)->Replace(field, Value(packed));
}

} // namespace tt::suite
