#include "programs/common/GlobalVariables.h"

#include "programs/common/AppObject.h"
#include "programs/common/Globals.h"
#include "programs/common/SuiteGlobals.h"

namespace tt {

namespace {

std::vector<std::pair<QString, GlobalVariableSource>>& parts()
{
    static std::vector<std::pair<QString, GlobalVariableSource>> registered;
    return registered;
}

// An object global as the listing shows it: an object, or none.
Value objectValue(const void* object)
{
    return object ? Value::object(std::shared_ptr<void>()) : Value();
}

std::vector<GlobalVariable> libraryGlobals()
{
    const FolderGlobals& f = folders();
    const SuiteGlobals& s = suiteGlobals();
    std::vector<GlobalVariable> out{
        {QStringLiteral("gcStartupFolder"), f.gcStartupFolder},
        {QStringLiteral("gcDefaultDataPath"), f.gcDefaultDataPath},
        {QStringLiteral("gcAppPath"), f.gcAppPath},
        {QStringLiteral("gcReportPath"), f.gcReportPath},
        {QStringLiteral("gcEligibilityPath"), f.gcEligibilityPath},
        {QStringLiteral("gcHelpPath"), f.gcHelpPath},
        {QStringLiteral("gcIniFileName"), f.gcIniFileName},
        {QStringLiteral("gcPracPath"), s.gcPracPath},
        {QStringLiteral("gcSoundPath"), s.gcSoundPath},
        {QStringLiteral("goApp"), objectValue(goApp())},
        {QStringLiteral("goErrorHandler"), objectValue(goErrorHandler())},
    };
    return out;
}

} // namespace

QChar GlobalVariable::typeLetter() const
{
    switch (value.kind()) {
    case Value::Kind::Text:
        return u'C';
    case Value::Kind::Number:
        return u'N';
    case Value::Kind::Logical:
        return u'L';
    case Value::Kind::Date:
        return u'D';
    case Value::Kind::DateTime:
        return u'T';
    case Value::Kind::Object:
        return u'O';
    case Value::Kind::Null:
        break;
    }
    return u'U';
}

void registerGlobalVariables(const QString& part, GlobalVariableSource source)
{
    auto& all = parts();
    std::erase_if(all, [&](const auto& p) { return p.first == part; });
    if (source)
        all.emplace_back(part, std::move(source));
}

std::vector<GlobalVariable> globalVariables()
{
    std::vector<GlobalVariable> out = libraryGlobals();
    for (const auto& [part, source] : parts()) {
        for (GlobalVariable& g : source())
            out.push_back(std::move(g));
    }
    return out;
}

ScopedGlobalVariables::ScopedGlobalVariables(QString part, GlobalVariableSource source)
    : m_part(std::move(part))
{
    registerGlobalVariables(m_part, std::move(source));
}

ScopedGlobalVariables::~ScopedGlobalVariables()
{
    registerGlobalVariables(m_part, {});
}

} // namespace tt
