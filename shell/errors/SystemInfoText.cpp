#include "shell/errors/SystemInfoText.h"

#include "programs/common/DateProcs.h"
#include "shell/errors/Masking.h"
#include "shell/errors/TextLines.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace tt::shell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRule = QString(122, u'=');

// "<label>....: <value>": the label padded with full stops to 20 characters.
QString labelLine(const QString& label, const QString& value)
{
    return label.leftJustified(20, u'.') + QStringLiteral(": ") + value;
}

QString withThousands(qint64 n)
{
    const bool negative = n < 0;
    QString digits = QString::number(negative ? -n : n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return negative ? u'-' + digits : digits;
}

QString padCut(const QString& text, int width)
{
    return text.leftJustified(width, u' ', true);
}

QString dateText(const QDate& date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy")) : QString();
}

QString plainText(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Text:
        return v.text();
    case Value::Kind::Number: {
        const double n = v.number();
        return n == std::trunc(n) && std::abs(n) < 1e15 ? QString::number(qint64(n))
                                                        : QString::number(n, 'f', 2);
    }
    case Value::Kind::Logical:
        return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Value::Kind::Date:
        return dateText(v.date());
    case Value::Kind::DateTime:
        return v.dateTime().isValid() ? dateTimeText(v.dateTime()) : QString();
    case Value::Kind::Object:
        return QStringLiteral("(Object)");
    case Value::Kind::Null:
        break;
    }
    return QStringLiteral(".NULL.");
}

// ---- error and machine data, calling chain

QString errorData(const SystemInfoSnapshot& s)
{
    QStringList lines{labelLine(QStringLiteral("Error Number"), QString::number(s.errorNumber)),
                      labelLine(QStringLiteral("Error Message"), s.message),
                      labelLine(QStringLiteral("Error Line"), QString::number(s.line)),
                      labelLine(QStringLiteral("Program Name"), s.program)};
    if (s.active) {
        QString active = s.active->name;
        if (!s.active->activeControl.isEmpty())
            active += QStringLiteral(" (") + s.active->activeControl + u')';
        lines << labelLine(QStringLiteral("Active"), active);
    }
    lines << labelLine(QStringLiteral("Session"), QString::number(s.sessionNumber));
    return lines.join(kCrLf);
}

QString machineData(const SystemInfoSnapshot& s)
{
    const MachineInfo& m = s.machine;
    const std::array<std::pair<const char*, QString>, 12> lines{{
        {"Disk Space", withThousands(m.freeDiskBytes).rightJustified(17)},
        {"Screen", QString::number(m.screenHeight) + QStringLiteral(" by ") + QString::number(m.screenWidth)},
        {"OS", m.os},
        {"Version 1", m.runtimeVersion},
        {"SMode", QString::number(m.startMode)},
        {"SYS(1016)", QString::number(m.memoryInUseKb) + QStringLiteral(" user object memory used")},
        {"SYS(1001)", QString::number(m.memoryAvailableKb) + QStringLiteral(" pool available memory")},
        {"CPU", m.cpu},
        {"Video", m.video},
        {"Config File", m.configFile},
        {"Workstation/User", m.workstation},
        {"Time of Error", dateTimeText(s.timeOfError)},
    }};
    QString out;
    for (const auto& [label, value] : lines)
        out += kCrLf + labelLine(QString::fromLatin1(label), value);
    return out + kCrLf + kCrLf + kRule + kCrLf + QStringLiteral("            Calling Chain:");
}

QString callingChain(const std::vector<fw::CallFrame>& frames)
{
    qsizetype width = 50;
    for (const fw::CallFrame& f : frames)
        width = std::max(width, f.program.size());
    QString out = kCrLf;
    int level = 0;
    for (const fw::CallFrame& f : frames) {
        out += QStringLiteral("   ") + QString::number(++level).rightJustified(2) + QStringLiteral(" : ") +
               f.program.leftJustified(width) + QStringLiteral(" : ") +
               withThousands(f.line).rightJustified(7) + QStringLiteral(" : ") +
               QString(f.lineText).remove(u'\t').trimmed() + kCrLf;
    }
    return out;
}

// ---- tables

QString typeText(const data::FieldDef& f)
{
    QString t;
    switch (f.type) {
    case data::FieldType::Character:
        t = f.width > 0 ? QStringLiteral("C(%1)").arg(f.width) : QStringLiteral("C");
        break;
    case data::FieldType::Numeric:
        t = f.decimals > 0 ? QStringLiteral("N(%1,%2)").arg(f.width).arg(f.decimals)
                           : QStringLiteral("N(%1)").arg(f.width);
        break;
    default:
        t = QChar(QLatin1Char(char(f.type)));
        break;
    }
    return t.left(6);
}

// A number in a picture of `width` digits before the point and `decimals` after; asterisks
// when it does not fit.
QString numericText(double n, int width, int decimals)
{
    const QString text = QString::number(n, 'f', decimals);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype before = point < 0 ? text.size() : point;
    if (before > width)
        return QString(width + (decimals > 0 ? decimals + 1 : 0), u'*');
    return text;
}

QString fieldContents(const data::FieldInfo& f)
{
    if (masksField(f.def.name, f.current))
        return kMaskedValue;
    const Value& v = f.current;
    switch (f.def.type) {
    case data::FieldType::Numeric:
        return v.isNull() ? QString() : numericText(v.number(), f.def.width, f.def.decimals);
    case data::FieldType::Integer:
        return v.isNull() ? QString() : QString::number(qint64(v.number()));
    case data::FieldType::Logical:
        return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case data::FieldType::Date:
        return dateText(v.date());
    case data::FieldType::DateTime:
        return v.dateTime().isValid() ? dateTimeText(v.dateTime()) : QString();
    default:
        return v.isNull() ? QString() : plainText(v);
    }
}

QString indexSection(const std::vector<data::TagInfo>& tags)
{
    QString out = QStringLiteral("*** BEGINNING OF INDEX SECTION ***") + kCrLf + kCrLf +
                  QStringLiteral("TAG NAME              TYPE        COLLATE     EXPRESSION") + kCrLf +
                  QStringLiteral("--------------------  ----------  ----------  ") + QString(76, u'-') +
                  kCrLf;
    for (const data::TagInfo& tag : tags) {
        if (tag.name.isEmpty())
            break;
        out += tag.name.toUpper().leftJustified(20) + QStringLiteral("  ") + tag.kind.leftJustified(10) +
               QStringLiteral("  ") + tag.collate.leftJustified(10) + QStringLiteral("  ") + tag.expression;
        if (tag.unique && tag.kind == QLatin1String("REGULAR"))
            out += QStringLiteral(" (UNIQUE)");
        out += kCrLf;
        if (!tag.filter.isEmpty())
            out += QStringLiteral("FILTER: ") + tag.filter + kCrLf;
    }
    return out;
}

// ---- memory listing and windows

QString variableValue(const GlobalVariable& g)
{
    if (masksVariable(g.name, g.secret))
        return kMaskedValue;
    return g.value.isText() ? u'"' + g.value.text() + u'"' : plainText(g.value);
}

QString memoryListing(const std::vector<GlobalVariable>& globals)
{
    QString out = kCrLf + kRule + kCrLf + QStringLiteral("            Memory listing") + kCrLf + kRule +
                  kCrLf + QStringLiteral("User Defined Variables") + kCrLf + kRule + kCrLf;
    for (const GlobalVariable& g : globals)
        out += padCut(g.name.toUpper(), 30) + padCut(g.scope, 7) + padCut(QString(g.typeLetter()), 3) +
               variableValue(g) + kCrLf;
    out += QStringLiteral("%1 variables defined").arg(globals.size(), 5) + kCrLf;
    return out;
}

QString propertyText(const QString& name, const Value& value)
{
    return masksVariable(name, false) ? kMaskedValue : plainText(value);
}

QString formSection(const FormFacts& form)
{
    static const std::array<QLatin1String, 6> skipped{
        QLatin1String("ACTIVEFORM"), QLatin1String("ACTIVECONTROL"), QLatin1String("CONTROLS"),
        QLatin1String("OBJECTS"),    QLatin1String("PARENT"),        QLatin1String("REGISTEREDOBJECTSIZES")};
    QString out = QStringLiteral("The following are the properties of form:  ") + form.name + kCrLf + kCrLf +
                  QStringLiteral("Property Name                  Property Value") + kCrLf +
                  QString(30, u'=') + u' ' + QString(50, u'=') + kCrLf;
    for (const FormProperty& p : form.properties) {
        const QString name = p.name.toUpper();
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end())
            continue;
        if (!p.array) {
            out += name.leftJustified(30) + u' ' + padCut(propertyText(name, p.value), 50) + kCrLf;
            continue;
        }
        int row = 0;
        for (const std::vector<Value>& columns : *p.array) {
            ++row;
            int column = 0;
            for (const Value& element : columns) {
                ++column;
                const QString index =
                    p.twoDimensions ? QStringLiteral("%1,%2").arg(row).arg(column) : QString::number(row);
                out += QString(name + u'[' + index + u']').rightJustified(30) + u' ' +
                       propertyText(name, element) + kCrLf;
            }
        }
    }
    if (form.pfMainActivePage && form.name.compare(QLatin1String("frmPatients"), Qt::CaseInsensitive) == 0)
        out += QStringLiteral("pfMain:ActivePage").leftJustified(30) + u' ' +
               padCut(*form.pfMainActivePage, 50) + kCrLf;
    return out + kCrLf;
}

} // namespace

bool listsAlias(const QString& alias)
{
    const QString a = alias.toUpper();
    if (a.startsWith(QLatin1String("C_")) || a.startsWith(QLatin1String("CRSSYSINFO")))
        return false;
    if (a.startsWith(QLatin1String("CRS")))
        return true;
    static const std::array<QLatin1String, 13> suiteTables{
        QLatin1String("MENU"),    QLatin1String("MYRIGHTS"), QLatin1String("ERRORLOG"),
        QLatin1String("RIGHTS"),  QLatin1String("ITEMS"),    QLatin1String("GROUPS"),
        QLatin1String("USR2GRP"), QLatin1String("USERS"),    QLatin1String("MASTMENU"),
        QLatin1String("QLSAPPS"), QLatin1String("APPINFO"),  QLatin1String("PRACTICE"),
        QLatin1String("SITEINFO")};
    return std::none_of(suiteTables.begin(), suiteTables.end(),
                        [&](const QLatin1String& prefix) { return a.startsWith(prefix); });
}

QString GetTableData(const data::WorkAreaInfo& t, int sessionNumber)
{
    QString out = kRule + kCrLf;
    out += QStringLiteral("*** Table Name.........: ") + t.alias.leftJustified(30) +
           QStringLiteral("  Work Area # ") + QString::number(t.workArea) + kCrLf;
    out += QStringLiteral("*** Physical File Name.: ") + t.path + kCrLf;
    out += QStringLiteral("*** Database Container.: ") + t.databaseName + kCrLf;
    out += QStringLiteral("*** Number of Fields...:  ") + QString::number(t.fields.size()) + kCrLf;
    out += QStringLiteral("*** Number of Tags.....:  ") + QString::number(t.tags.size()) + kCrLf;
    out += QStringLiteral("*** Number of Records..:  ") + withThousands(t.recordCount) + kCrLf;
    out += QStringLiteral("*** Current Record #...:  ") + QString::number(t.recno) + kCrLf;
    out += QStringLiteral("*** Current Datasession:  ") + QString::number(sessionNumber) + kCrLf;
    out += kRule + kCrLf;
    out += QStringLiteral("Field                          : Type   : Contents") + kCrLf;
    out += QStringLiteral("------------------------------ : ------ : ") + QString(80, u'-') + kCrLf;
    for (const data::FieldInfo& f : t.fields) {
        const QStringList lines = wrappedLines(fieldContents(f), 80);
        out += f.def.name.leftJustified(30) + QStringLiteral(" : ") + typeText(f.def).leftJustified(6) +
               QStringLiteral(" : ") + lines.value(0) + kCrLf;
        if (lines.size() > 1) {
            for (qsizetype i = 1; i < lines.size(); ++i)
                out += QString(42, u' ') + lines[i] + kCrLf;
            out += kCrLf;
        }
    }
    out += kCrLf;
    if (!t.tags.empty())
        out += indexSection(t.tags);
    return out + kCrLf;
}

QString systemInfoText(const SystemInfoSnapshot& s)
{
    QString out = errorData(s);
    out += machineData(s);
    out += callingChain(s.frames);

    out += kCrLf + kCrLf + kRule + kCrLf +
           QStringLiteral(
               "The following is a list of all tables currently open and contents of current record:") +
           kCrLf;
    std::vector<const data::WorkAreaInfo*> listed;
    for (const data::WorkAreaInfo& t : s.workAreas) {
        if (listsAlias(t.alias))
            listed.push_back(&t);
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto* a, const auto* b) { return a->alias.toUpper() < b->alias.toUpper(); });
    for (const data::WorkAreaInfo* t : listed)
        out += GetTableData(*t, s.sessionNumber);

    out += memoryListing(s.globals);

    out += kCrLf + kRule + kCrLf + QStringLiteral("            Form Information") + kCrLf + kRule + kCrLf +
           kCrLf;
    for (const FormFacts& form : s.forms)
        out += formSection(form);
    return out;
}

} // namespace tt::shell
