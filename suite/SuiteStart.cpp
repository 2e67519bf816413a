/*
 * Takes a suite product from its command-line arguments to a running application. The arguments
 * are checked and turned into a class and a practice id, the class's object is built, the program
 * folder and its databases are made ready, and then the object's Init runs. Preparation must come
 * before the launch, because startProduct takes the data folder from the process-wide globals that
 * prepareSuiteFolder sets. Preparation reports failure as a Status, and a failed Init comes back
 * as false. The supervisor prompt and the change of user are left to the event loop.
 */
#include "suite/SuiteStart.h"

#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "programs/common/AppObject.h"
#include "programs/common/Globals.h"
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "shell/ShellTables.h"
#include "shell/base_security_mgr.h"
#include "shell/base_system_mgr.h"
#include "suite/ProductGlobals.h"
#include "suite/ProductMenus.h"
#include "suite/dental_app.h"

#include <QDir>
#include <QTimer>

namespace tt::suite {

namespace {

// The products' application codes, one QLSApps row each.
const QStringList kProductCodes = {QStringLiteral("TDD"), QStringLiteral("TLD"), QStringLiteral("TLDP"),
                                   QStringLiteral("TLCMS"), QStringLiteral("TDDSYSCON")};

// Looks each code up before inserting it, so a repeated start adds no second row and a row already
// present keeps its own Available value.
Status addProductRows(const QString& dataFolder)
{
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto db = (*session)->openDatabase(shell::securityPath(dataFolder), shell::securitySchema());
    if (!db)
        return tl::unexpected(db.error());
    auto apps = (*session)->openTable(**db, QStringLiteral("QLSApps"));
    if (!apps)
        return tl::unexpected(apps.error());
    for (const QString& code : kProductCodes) {
        auto found = (*apps)->Locate([&](const data::RecordView& row) {
            return row.field(u"AppId").text().compare(code, Qt::CaseInsensitive) == 0;
        });
        // Two outcomes are kept apart here: an error means the search itself failed, while a false
        // value inside a good result means no row matched and one has to be added.
        if (!found)
            return tl::unexpected(found.error());
        if (!*found) {
            auto added =
                (*apps)->insertRow({{QStringLiteral("AppId"), code}, {QStringLiteral("Available"), true}});
            if (!added)
                return tl::unexpected(added.error());
        }
    }
    return {};
}

} // namespace

const QStringList& productClasses()
{
    static const QStringList classes = {QStringLiteral("tdd_app"),   QStringLiteral("tld_app"),
                                        QStringLiteral("qlms_app"),  QStringLiteral("tlp_app"),
                                        QStringLiteral("tlcms_app"), QStringLiteral("tdd_system_console")};
    return classes;
}

QString suiteUsage()
{
    return QStringLiteral("usage: suite <class> [<practice id>]\n  class: ") +
           productClasses().join(QStringLiteral(", ")) +
           QStringLiteral("\n  practice id: a number above 0, 1 by default\n");
}

std::optional<SuiteArguments> parseSuiteArguments(const QStringList& arguments)
{
    // The empty test stands first because front() needs at least one element. The class name must
    // match in case too: "tdd_app" is accepted, "TDD_APP" is not.
    if (arguments.isEmpty() || arguments.size() > 2 || !productClasses().contains(arguments.front()))
        return std::nullopt;
    SuiteArguments parsed{arguments.front(), 1};
    if (arguments.size() == 2) {
        bool ok = false;
        const int id = arguments[1].toInt(&ok);
        // "12" gives practice 12, while "abc", "0" and "-3" reject the whole command line instead
        // of falling back to practice 1.
        if (!ok || id <= 0)
            return std::nullopt;
        parsed.practiceId = id;
    }
    return parsed;
}

// The names tested here have to stay in step with productClasses(): a name added only there would
// pass the argument check and then give null here.
std::unique_ptr<shell::base_app> makeProduct(const QString& productClass)
{
    if (productClass == QLatin1String("tdd_app"))
        return std::make_unique<tdd_app>();
    if (productClass == QLatin1String("tld_app"))
        return std::make_unique<tld_app>();
    if (productClass == QLatin1String("qlms_app"))
        return std::make_unique<qlms_app>();
    if (productClass == QLatin1String("tlp_app"))
        return std::make_unique<tlp_app>();
    if (productClass == QLatin1String("tlcms_app"))
        return std::make_unique<tlcms_app>();
    if (productClass == QLatin1String("tdd_system_console"))
        return std::make_unique<tdd_system_console>();
    return nullptr;
}

Status prepareSuiteFolder(const QString& programFolder, const SuiteArguments& arguments,
                          const QString& appCode)
{
    // setCurrent changes the working folder of the whole process, so relative paths resolve
    // against the program folder from here on.
    if (!QDir().mkpath(programFolder) || !QDir::setCurrent(programFolder))
        return fail(QStringLiteral("Unable to use the folder %1").arg(programFolder));
    FolderGlobals g = FolderGlobals::forProgramFolder(programFolder, appCode);
    // Plain concatenation, so the data path must end in its separator: "DATA/" gives
    // "DATA/QLSCommon.db".
    g.siteDatabase = g.gcDefaultDataPath + QStringLiteral("QLSCommon.db");
    setFolders(g);
    suiteGlobals().gcPracPath = g.gcDefaultDataPath;
    suiteGlobals().glNEAPracticeInterface = false;
    productGlobals().glAllowSystemTasks = true;
    productGlobals().glERX = false;
    productGlobals().glTrojanEligibility.reset();
    if (Status s = ensureCommonDatabase(); !s)
        return s;
    if (Status s = ensurePracticeDatabase(arguments.practiceId); !s)
        return s;
    if (Status s = shell::installShellTables(g.gcDefaultDataPath); !s)
        return s;
    if (Status s = installProductMenus(g.gcDefaultDataPath); !s)
        return s;
    if (Status s = addProductRows(g.gcDefaultDataPath); !s)
        return s;
    return addToolbarRows(g.gcDefaultDataPath);
}

bool startProduct(shell::base_app& app, const SuiteArguments& arguments)
{
    const Value dataDir(folders().gcDefaultDataPath);
    const Value version(QString::fromLatin1(kSuiteVersion));
    const Value practice(arguments.practiceId);
    if (auto* p = dynamic_cast<tdd_app*>(&app))
        return p->Init({dataDir, version, suiteCopyright(), practice});
    if (auto* p = dynamic_cast<tlp_app*>(&app))
        return p->Init({dataDir, version, suiteCopyright(), practice});
    if (auto* p = dynamic_cast<tlcms_app*>(&app))
        return p->Init({dataDir, version, suiteCopyright(), practice});
    if (auto* p = dynamic_cast<tld_app*>(&app))
        return p->Init({dataDir, version, suiteCopyright(), practice});
    if (auto* p = dynamic_cast<qlms_app*>(&app))
        return p->Init({dataDir, version, practice});
    // The system console keeps base_app's start-up with data folder and version.
    return app.Init({dataDir, version});
}

bool launchProduct(shell::base_app& app, const SuiteArguments& arguments)
{
    // A failed Init leaves before the object is made the application object and before the system
    // check is switched on.
    if (!startProduct(app, arguments))
        return false;
    setApplicationObject(&app);
    (void)app.oSystemsMgr()->EnableSystemCheck({Value(true)});
    return true;
}

void queueFirstTurn(shell::base_app& app, SupervisorPrompt prompt)
{
    // A zero timer fires once the event loop runs, so this function returns before any prompt
    // appears. Passing &app as the context makes Qt drop the call if app is destroyed first, which
    // keeps the captured reference from being used too late.
    QTimer::singleShot(0, &app, [&app, prompt = std::move(prompt)] {
        // Giving up returns at once, so no change of user is started on an application that is
        // being ended.
        if (askFirstSupervisor(app.icDefaultDataDir(), prompt) == FirstStartOutcome::GivenUp) {
            app.KillApp();
            return;
        }
        if (auto* security = dynamic_cast<shell::base_security_mgr*>(app.oSecurityMgr()))
            (void)security->GetNewUser();
    });
}

} // namespace tt::suite
