/*
 * Holds the start-up settings as text and applies them to the process-wide RuntimeSettings. The
 * constructor fills a list of names ending in "_env" with default values, setSetting changes
 * entries, and Init has SetEnv push each suffixed one through applySetting. That method stores the
 * settings this runtime can vary, checks the form of those it has no use for, and refuses
 * everything else. Until SetEnv or SetDefaultSetting runs, a change to the list has no effect on
 * the runtime.
 */
#include "shell/base_environment.h"

#include "platform/data/DataSession.h"
#include "shell/RuntimeSettings.h"

#include <QRegularExpression>

#include <array>

namespace tt::shell {

namespace {

const QString kSuffix = QStringLiteral("_env");

// The runtime's "invalid value for the setting".
constexpr int kInvalidSetting = 1962;

tl::unexpected<Error> refuse(const QString& setting, const QString& value)
{
    // For "date" and "TO FOO" the text starts "SET DATE TO FOO:", the command as it would have
    // been written.
    return fail(QStringLiteral("SET %1 %2: not a setting this runtime takes.").arg(setting.toUpper(), value),
                kInvalidSetting);
}

std::optional<bool> onOff(const QString& v)
{
    // Expects text already in upper case, as applySetting prepares it; no value means neither
    // word, which is different from OFF.
    if (v == QLatin1String("ON"))
        return true;
    if (v == QLatin1String("OFF"))
        return false;
    return std::nullopt;
}

// "TO <n>" with n a whole number from low to high.
std::optional<int> toNumber(const QString& v, int low, int high)
{
    // At most six digits are taken, so toInt cannot overflow; the range is tested afterwards. "TO
    // 20" gives 20, while "TO 1234567" and "20" give nothing.
    static const QRegularExpression form(QStringLiteral("^TO\\s+(-?\\d{1,6})$"));
    const auto m = form.match(v);
    if (!m.hasMatch())
        return std::nullopt;
    const int n = m.captured(1).toInt();
    return n >= low && n <= high ? std::optional<int>(n) : std::nullopt;
}

bool isOneOf(const QString& v, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (v == QLatin1String(n))
            return true;
    }
    return false;
}

} // namespace

RuntimeSettings& runtimeSettings()
{
    // Made on first use and shared by all callers, so a change through one reference is seen
    // through the others.
    static RuntimeSettings settings;
    return settings;
}

base_environment::base_environment(QObject* parent) : fw::base_custom(parent)
{
    // The count in the array type must match the rows: too many do not compile, and too few leave
    // null name pointers at the end.
    static const std::array<std::pair<const char*, const char*>, 22> defaults{{
        {"century", "ON"},     {"clock", "OFF"},       {"confirm", "OFF"},   {"date", "TO AMERICAN"},
        {"decimals", "TO 2"},  {"deleted", "ON"},      {"echo", "OFF"},      {"exact", "OFF"},
        {"exclusive", "OFF"},  {"help", "ON"},         {"helpfilter", "TO"}, {"multilocks", "OFF"},
        {"near", "OFF"},       {"null", "OFF"},        {"printer", "OFF"},   {"refresh", "TO 0"},
        {"reprocess", "TO 0"}, {"resource", "ON"},     {"safety", "OFF"},    {"strictdate", "TO 0"},
        {"talk", "OFF"},       {"typeahead", "TO 20"},
    }};
    for (const auto& [name, value] : defaults)
        m_settings.emplace_back(QString::fromLatin1(name) + kSuffix, QString::fromLatin1(value));
}

Status base_environment::applySetting(const QString& setting, const QString& value)
{
    const QString name = setting.trimmed().toLower();
    // Blanks are collapsed and case is raised before any comparison, so " to   american " is
    // tested as "TO AMERICAN". The patterns below rely on this.
    const QString v = value.simplified().toUpper();
    RuntimeSettings& rt = runtimeSettings();

    if (name == QLatin1String("century")) {
        const auto on = onOff(v);
        if (!on)
            return refuse(setting, value);
        rt.century = *on;
        // The session's entry format is read, changed in one field and written back, so its other
        // fields survive. Without a default session the setting still succeeds and lives in rt
        // alone.
        if (auto session = data::defaultDataSession()) {
            data::DateEntry entry = (*session)->dateEntry();
            entry.fourDigitYears = *on;
            (*session)->setDateEntry(entry);
        }
        return {};
    }
    if (name == QLatin1String("date")) {
        static const QRegularExpression form(QStringLiteral("^TO\\s+([A-Z]+)$"));
        const auto m = form.match(v);
        if (!m.hasMatch() ||
            !isOneOf(m.captured(1), {"AMERICAN", "ANSI", "BRITISH", "FRENCH", "GERMAN", "ITALIAN", "JAPAN",
                                     "USA", "MDY", "DMY", "YMD", "TAIWAN", "LONG", "SHORT"}))
            return refuse(setting, value);
        // Only the format word is stored, without "TO": "TO BRITISH" leaves BRITISH.
        rt.date = m.captured(1);
        return {};
    }
    if (name == QLatin1String("decimals")) {
        const auto n = toNumber(v, 0, 18);
        if (!n)
            return refuse(setting, value);
        rt.decimals = *n;
        return {};
    }
    if (name == QLatin1String("exclusive")) {
        const auto on = onOff(v);
        if (!on)
            return refuse(setting, value);
        rt.exclusive = *on;
        return {};
    }
    if (name == QLatin1String("reprocess")) {
        // Negative values down to -2 are allowed here, unlike in the other numeric settings.
        const auto n = toNumber(v, -2, 32000);
        if (!n)
            return refuse(setting, value);
        rt.reprocess = *n;
        return {};
    }
    // How this runtime works, and cannot work otherwise.
    static const std::array<std::pair<const char*, const char*>, 4> fixed{
        {{"deleted", "ON"}, {"exact", "OFF"}, {"near", "OFF"}, {"null", "OFF"}}};
    for (const auto& [fixedName, only] : fixed) {
        // Asking for the built-in behaviour succeeds without storing anything: "deleted" with ON
        // passes, with OFF it is refused.
        if (name == QLatin1String(fixedName))
            return v == QLatin1String(only) ? Status() : refuse(setting, value);
    }
    // The old runtime's screen: nothing to apply, but the value must have the setting's form.
    if (isOneOf(name,
                {"clock", "confirm", "echo", "help", "multilocks", "printer", "resource", "safety", "talk"}))
        return onOff(v) ? Status() : refuse(setting, value);
    if (name == QLatin1String("helpfilter")) {
        // A bare "TO" is valid and is the default; any text after it must be set off by a blank,
        // so "TOX" is refused.
        static const QRegularExpression form(QStringLiteral("^TO(\\s+\\S.*)?$"));
        return form.match(v).hasMatch() ? Status() : refuse(setting, value);
    }
    if (name == QLatin1String("refresh")) {
        // Takes one number or two parted by a comma, such as "TO 5" or "TO 5, -1"; only the second
        // may be negative.
        static const QRegularExpression form(QStringLiteral("^TO\\s+\\d{1,4}(\\s*,\\s*-?\\d{1,4})?$"));
        return form.match(v).hasMatch() ? Status() : refuse(setting, value);
    }
    if (name == QLatin1String("strictdate"))
        return toNumber(v, 0, 2) ? Status() : refuse(setting, value);
    if (name == QLatin1String("typeahead"))
        return toNumber(v, 0, 32000) ? Status() : refuse(setting, value);
    // An unknown name is an error and not ignored, so a misspelt entry in the list makes SetEnv
    // return false.
    return refuse(setting, value);
}

bool base_environment::SetEnv()
{
    bool applied = true;
    // Answering Ignore lets the loop carry on after a failure: one bad setting gives false, yet
    // the ones after it are still applied. The command is in force only until this function
    // returns.
    fw::ScopedErrorCommand onlyClearsTheFlag([&applied](const fw::ErrorCall&) {
        applied = false;
        return fw::ErrorAnswer::Ignore;
    });
    for (const auto& [property, value] : m_settings) {
        // setSetting accepts any property name, and one without the suffix is stored but passed
        // over here. "date_env" is cut to "date" below.
        if (!property.endsWith(kSuffix, Qt::CaseInsensitive))
            continue;
        const QString setting = property.chopped(kSuffix.size());
        // A failure the object's own hook takes never reaches the command: it still counts.
        if (!runStep(QStringLiteral("SetEnv"), [&] { return applySetting(setting, value); }))
            applied = false;
    }
    return applied;
}

QString base_environment::GetDefaultSetting(const QString& lcEnvSetting) const
{
    // Callers give the bare name: "date" looks up "date_env". The result is the stored text, not
    // what is in force in runtimeSettings(), and an unknown name gives an empty string.
    const QString wanted = lcEnvSetting + kSuffix;
    for (const auto& [property, value] : m_settings) {
        if (property.compare(wanted, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool base_environment::SetDefaultSetting(const QString& lcEnvSetting, const QString& lcValue)
{
    (void)lcValue;
    const QString wanted = lcEnvSetting + kSuffix;
    for (const auto& [property, value] : m_settings) {
        if (property.compare(wanted, Qt::CaseInsensitive) == 0)
            return bool(runStep(QStringLiteral("SetDefaultSetting"),
                                [&] { return applySetting(lcEnvSetting, value); }));
    }
    return false;
}

bool base_environment::Init()
{
    return SetEnv();
}

void base_environment::setSetting(const QString& propertyName, const QString& value)
{
    // Takes the full property name with its suffix, unlike GetDefaultSetting. An existing entry
    // keeps its place, which is also its turn in SetEnv, and matching without case prevents a
    // second entry that differs only in case.
    for (auto& [property, stored] : m_settings) {
        if (property.compare(propertyName, Qt::CaseInsensitive) == 0) {
            stored = value;
            return;
        }
    }
    m_settings.emplace_back(propertyName, value);
}

} // namespace tt::shell
