#include "platform/data/SessionReadout.h"

#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"

namespace tt::data {

namespace {

QString tagExpression(const IndexTag& tag)
{
    QStringList parts;
    for (const KeyPart& part : tag.key)
        parts << (part.upper ? QStringLiteral("UPPER(") + part.field + u')' : part.field);
    return parts.join(u'+');
}

} // namespace

WorkAreaInfo inspectWorkArea(const WorkArea& area, int workAreaNumber)
{
    WorkAreaInfo info;
    info.alias = area.alias();
    info.workArea = workAreaNumber;
    info.cursor = area.isCursor();
    if (const Database* db = area.database()) {
        info.path = db->path();
        if (!db->isFreeTable())
            info.databaseName = db->schema().name;
    }
    auto count = area.RecCount();
    info.recordCount = count ? *count : 0;
    info.recno = area.RecNo();
    info.order = area.Order();
    info.selected = area.session().selected() == &area;
    for (const FieldDef& f : area.schema().fields) {
        const FieldState state = area.fieldState(f.name);
        info.fields.push_back(
            FieldInfo{f, area.Field(f.name), area.originalValue(f.name),
                      state == FieldState::Changed || state == FieldState::AppendedChanged});
    }
    for (const IndexTag& tag : area.schema().tags)
        info.tags.push_back(TagInfo{tag.name,
                                    tagExpression(tag),
                                    tag.unique,
                                    QStringLiteral("REGULAR"),
                                    QStringLiteral("MACHINE"),
                                    {}});
    return info;
}

SessionInfo inspectSession(const DataSession& session)
{
    SessionInfo info;
    info.number = session.number();
    int place = 0;
    for (const WorkArea* area : session.workAreas())
        info.areas.push_back(inspectWorkArea(*area, ++place));
    return info;
}

DataSession* sessionByNumber(int number)
{
    for (DataSession* s : openDataSessions()) {
        if (s->number() == number)
            return s;
    }
    return nullptr;
}

} // namespace tt::data
