#pragma once

#include "platform/core/Error.h"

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
// database, the practice's, AppInfo and Security with an available QLSApps row per product.
[[nodiscard]] Status prepareSuiteFolder(const QString& programFolder, const SuiteArguments& arguments,
                                        const QString& appCode);

// The class's Init with the data folder, the version, our copyright line and the practice.
[[nodiscard]] bool startProduct(shell::base_app& app, const SuiteArguments& arguments);

} // namespace tt::suite
