#include "suite/ui/SuiteWindows.h"

#include "programs/common/FormsByName.h"
#include "suite/ui/frmCityLookup.h"
#include "suite/ui/frmPreDefText.h"

namespace tt::suite {

namespace {
std::optional<int> consoleIdOf(const std::vector<Value>& args)
{
    if (args.empty() || !args.front().isNumber())
        return std::nullopt;
    return int(args.front().number());
}
} // namespace

void registerSuiteWindows()
{
    registerNamedForm(QStringLiteral("PreDefText"), [](QObject* opener, const std::vector<Value>& args) {
        return fw::base_form::openModal<frmPreDefText>(opener, consoleIdOf(args));
    });
    registerNamedForm(QStringLiteral("CityLookup"), [](QObject* opener, const std::vector<Value>& args) {
        const QString city = args.size() > 1 && args[1].isText() ? args[1].text() : QString();
        return fw::base_form::openModal<frmCityLookup>(opener, consoleIdOf(args), city);
    });
}

} // namespace tt::suite
