#pragma once

#include "platform/core/Error.h"
#include "suite/FirstStart.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tt::shell {
class base_app;
}

namespace tt::suite {

// The start of a suite product: suite <class> [<practice id>].
struct SuiteArguments
{
    QString productClass;
    int practiceId = 1;
};

// The product classes the program starts: tdd_app, tld_app, qlms_app, tlp_app, tlcms_app,
// tdd_system_console.
const QStringList& productClasses();
// None for anything else: an unknown class, a practice id that is not a positive number, a
// third argument.
std::optional<SuiteArguments> parseSuiteArguments(const QStringList& arguments);
QString suiteUsage();

inline constexpr const char* kSuiteVersion = "04.00.01";

// The object of the class, not yet started; null for a name that is none.
std::unique_ptr<shell::base_app> makeProduct(const QString& productClass);

// The program folder's globals as the transporter lays them out (data folder and gcPracPath
// "DATA/"), the product switches, and the databases a first start needs: the common
// database, the practice's, AppInfo and Security with an available QLSApps row per product,
// and the products' main menus (installProductMenus).
[[nodiscard]] Status prepareSuiteFolder(const QString& programFolder, const SuiteArguments& arguments,
                                        const QString& appCode);

// The class's Init with the data folder, the version, our copyright line and the practice.
[[nodiscard]] bool startProduct(shell::base_app& app, const SuiteArguments& arguments);

// The start-up as the program runs it: the class's Init (startProduct), then, once it has
// returned, the object made the application object and its periodic check switched on.
// Assigning it only after Init keeps the main window out of the forms manager.
[[nodiscard]] bool launchProduct(shell::base_app& app, const SuiteArguments& arguments);

// The loop's first turn: a first start's supervisor asked for (giving up ends the
// application), then the change of user through the security manager.
void queueFirstTurn(shell::base_app& app, SupervisorPrompt prompt);

} // namespace tt::suite
