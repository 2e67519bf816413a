#include "tests/shell/demo/demo_app.h"

#include "platform/core/Error.h"
#include "programs/common/Globals.h"
#include "programs/common/SuiteSchema.h"
#include "shell/ShellTables.h"
#include "shell/base_system_mgr.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTimer>

namespace tt::shell {

namespace {
Q_LOGGING_CATEGORY(lcDemo, "tt.shell.demo")
} // namespace

demo_app::demo_app(QObject* parent) : base_app(parent)
{
    setIdentity(QStringLiteral("DEMO"), QStringLiteral("Shell Demo"));
    icMain = QStringLiteral("std_main_form");
}

void demo_app::failingStep(int number)
{
    (void)runStep(QStringLiteral("DemoStep"),
                  [number] { return Status(fail(QStringLiteral("The demo's step failed."), number)); });
}

std::optional<DemoOptions> demoOptions(const QStringList& arguments)
{
    DemoOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--init")) {
            options.init = true;
        } else if (a == QLatin1String("--raise") && i + 1 < arguments.size()) {
            bool ok = false;
            options.raise = arguments[++i].toInt(&ok);
            if (!ok)
                return std::nullopt;
        } else if (options.folder.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            options.folder = a;
        } else {
            return std::nullopt;
        }
    }
    if (options.folder.isEmpty())
        return std::nullopt;
    return options;
}

bool startDemo(demo_app& app, const DemoOptions& options)
{
    if (!QDir().mkpath(options.folder) || !QDir::setCurrent(options.folder))
        return false;
    FolderGlobals g = FolderGlobals::forProgramFolder(options.folder, QStringLiteral("DEMO"));
    g.siteDatabase = g.gcDefaultDataPath + QStringLiteral("QLSCommon.db");
    setFolders(g);
    if (options.init) {
        if (Status s = installShellTables(g.gcDefaultDataPath); !s) {
            qCWarning(lcDemo) << "cannot install the shell's tables:" << s.error().message;
            return false;
        }
        if (Status s = ensureCommonDatabase(); !s) {
            qCWarning(lcDemo) << "cannot install the common database:" << s.error().message;
            return false;
        }
    }
    if (!app.Init({Value(g.gcDefaultDataPath), Value(QStringLiteral("1.0"))}))
        return false;
    setApplicationObject(&app);
    (void)app.oSystemsMgr()->EnableSystemCheck({Value(true)});
    if (options.raise)
        QTimer::singleShot(0, &app, [&app, n = *options.raise] { app.failingStep(n); });
    return true;
}

} // namespace tt::shell
