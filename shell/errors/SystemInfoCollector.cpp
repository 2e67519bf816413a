#include "shell/errors/SystemInfoCollector.h"

#include "platform/data/DataSession.h"
#include "platform/os/Clock.h"
#include "platform/ui/OpenWindows.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QObject>
#include <QRect>

namespace tt::shell {

namespace {

ErrorContextProbe& probe()
{
    static ErrorContextProbe installed;
    return installed;
}

ActivePageReader& pageReader()
{
    static ActivePageReader installed;
    return installed;
}

QString nameOf(const QObject* o)
{
    if (!o->objectName().isEmpty())
        return o->objectName();
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    const qsizetype sep = cls.lastIndexOf(QLatin1String("::"));
    return sep < 0 ? cls : cls.mid(sep + 2);
}

// The open window the object belongs to, or null.
const QObject* openWindowOf(const QObject* o)
{
    const QList<QObject*> windows = ui::openWindows();
    for (; o; o = o->parent()) {
        if (windows.contains(const_cast<QObject*>(o)))
            return o;
    }
    return nullptr;
}

ErrorContext plainContext(QObject*)
{
    ErrorContext context;
    const QObject* focus = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                               ? QGuiApplication::focusObject()
                               : nullptr;
    if (const QObject* window = openWindowOf(focus))
        context.active = ActiveWindowFacts{nameOf(window), focus != window ? nameOf(focus) : QString()};
    return context;
}

std::optional<FormProperty> listedProperty(const QString& name, const QVariant& v)
{
    if (v.typeId() == QMetaType::QObjectStar || v.canConvert<QObject*>())
        return std::nullopt;
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
        FormProperty p{name, {}, std::vector<std::vector<Value>>{}, false};
        for (const QVariant& row : v.toList()) {
            if (row.typeId() == QMetaType::QVariantList) {
                p.twoDimensions = true;
                std::vector<Value> columns;
                for (const QVariant& c : row.toList())
                    columns.push_back(Value::fromVariant(c));
                p.array->push_back(std::move(columns));
            } else {
                p.array->push_back({Value::fromVariant(row)});
            }
        }
        return p;
    }
    if (!v.canConvert<QString>())
        return std::nullopt;
    return FormProperty{name, Value::fromVariant(v), std::nullopt, false};
}

} // namespace

void setErrorContextProbe(ErrorContextProbe p)
{
    probe() = std::move(p);
}

void setActivePageReader(ActivePageReader reader)
{
    pageReader() = std::move(reader);
}

FormFacts formFacts(const QObject* window)
{
    FormFacts facts;
    facts.name = nameOf(window);
    const auto add = [&](const QString& name, const QVariant& v) {
        if (auto p = listedProperty(name, v))
            facts.properties.push_back(std::move(*p));
    };
    add(QStringLiteral("Name"), facts.name);
    const QMetaObject* meta = window->metaObject();
    if (meta->indexOfProperty("windowTitle") >= 0)
        add(QStringLiteral("Caption"), window->property("windowTitle"));
    if (meta->indexOfProperty("geometry") >= 0) {
        const QRect g = window->property("geometry").toRect();
        add(QStringLiteral("Height"), g.height());
        add(QStringLiteral("Width"), g.width());
        add(QStringLiteral("Left"), g.x());
        add(QStringLiteral("Top"), g.y());
    }
    for (const char* plain : {"visible", "enabled"}) {
        if (meta->indexOfProperty(plain) >= 0)
            add(QString::fromLatin1(plain), window->property(plain));
    }
    // What the program's own classes declare, base classes first.
    std::vector<const QMetaObject*> own;
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        if (QByteArray(m->className()).startsWith("tt::"))
            own.insert(own.begin(), m);
    }
    for (const QMetaObject* m : own) {
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i)
            add(QString::fromLatin1(m->property(i).name()), m->property(i).read(window));
    }
    for (const QByteArray& dynamic : window->dynamicPropertyNames()) {
        if (!dynamic.startsWith("_q_"))
            add(QString::fromLatin1(dynamic), window->property(dynamic.constData()));
    }
    if (pageReader())
        facts.pfMainActivePage = pageReader()(window);
    return facts;
}

SystemInfoSnapshot collectSystemInfo(int number, const QString& message, const QString& method, int line,
                                     QObject* failingObject, std::vector<fw::CallFrame> frames)
{
    SystemInfoSnapshot s;
    s.errorNumber = number;
    s.message = message;
    s.program = method;
    s.line = line;
    const ErrorContext context = probe() ? probe()(failingObject) : plainContext(failingObject);
    s.active = context.active;
    s.sessionNumber = context.sessionNumber;
    s.machine = machineInfoSource().read();
    s.timeOfError = os::clock().now();
    s.frames = std::move(frames);
    if (const data::DataSession* session = data::sessionByNumber(s.sessionNumber))
        s.workAreas = data::inspectSession(*session).areas;
    s.globals = globalVariables();
    for (const QObject* window : ui::openWindows())
        s.forms.push_back(formFacts(window));
    return s;
}

} // namespace tt::shell
