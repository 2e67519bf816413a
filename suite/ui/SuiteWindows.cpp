/*
 * Supplies the products' main windows and splashes and registers makers for them by name, so that
 * other code can open them without knowing their classes. installSuiteWindows is the entry point
 * and also registers the shell's windows, the lookups, the menu commands and the toolbars. The
 * main windows share their closing rules through ProductMainWindow: AllowClose asks first, and
 * QueryUnload then ends the application.
 */
#include "suite/ui/SuiteWindows.h"

#include "libs/common/ui/ql_image.h"
#include "programs/common/AppObject.h"
#include "programs/common/FormsByName.h"
#include "shell/base_app.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/ShellWindows.h"
#include "shell/ui/mainform.h"
#include "suite/ProductMenus.h"
#include "suite/ui/frmCityLookup.h"
#include "suite/ui/frmPreDefText.h"
#include "suite/ui/product_toolbars.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace tt::suite {

namespace {
// The console id is the first argument. A missing or non-numeric one gives nullopt instead of a
// made-up id.
std::optional<int> consoleIdOf(const std::vector<Value>& args)
{
    if (args.empty() || !args.front().isNumber())
        return std::nullopt;
    return int(args.front().number());
}

// The maker holds its own copy of the name, since it is called long after the registering loop has
// ended. The opener's arguments are ignored.
NamedWindowMaker splashMaker(const QString& name)
{
    return [name](QObject* opener, const std::vector<Value>&) -> QObject* {
        return fw::base_form::open<SuiteSplash>(std::nullopt, opener, name);
    };
}

// Our logo, drawn rather than shipped as a picture file.
QPixmap logo()
{
    QPixmap pixmap(240, 80);
    pixmap.fill(QColor(0, 64, 128));
    QPainter p(&pixmap);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSize(20);
    font.setBold(true);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("TavrelDent"));
    return pixmap;
}

} // namespace

bool ProductMainWindow::isApplicationMainWindow() const
{
    auto* app = dynamic_cast<shell::base_app*>(goApp());
    const QObject* main = app ? app->mainWindowObject() : nullptr;
    // The application's main window object may be this window itself or a direct child of it, such
    // as a link object; both count.
    return main && (main == this || main->parent() == this);
}

bool ProductMainWindow::AllowClose()
{
    ApplicationObject* app = goApp();
    // The exit question is put only for the application's main window. Other windows of these
    // classes, or a run without an application object, close unasked.
    return !app || !isApplicationMainWindow() || shell::confirmApplicationExit(*app, false);
}

void ProductMainWindow::QueryUnload()
{
    shell::std_ql_main_form::QueryUnload();
    // The base class unloads first, then the application is ended. goApp() cannot be null here,
    // because isApplicationMainWindow is true only with an application object.
    if (isApplicationMainWindow())
        goApp()->KillApp();
}

DENTAL_MAINFORM::DENTAL_MAINFORM()
{
    setObjectName(QStringLiteral("DENTAL_MAINFORM"));
    txtDate = new QLineEdit(this);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDate->setReadOnly(true);
    txtDate->setGeometry(10, 10, 260, 24);
}

TLD_MAINFORM::TLD_MAINFORM()
{
    setObjectName(QStringLiteral("TLD_MAINFORM"));
}

TD_SYSTEMCONSOLE::TD_SYSTEMCONSOLE()
{
    setObjectName(QStringLiteral("TD_SYSTEMCONSOLE"));
}

td_dental_mf::td_dental_mf()
{
    setObjectName(QStringLiteral("td_dental_mf"));
    Ql_image1 = new fw::ql_image(this);
    Ql_image1->setObjectName(QStringLiteral("Ql_image1"));
    Ql_image1->setPixmap(logo());
    Ql_image1->setScaledContents(true);
    // The box has the logo's own size, 240 by 80, so scaling leaves the drawing undistorted.
    Ql_image1->setGeometry(10, 40, 240, 80);
}

SuiteSplash::SuiteSplash(QObject* caller, const QString& name) : base_splash(caller)
{
    setObjectName(name);
}

void installSuiteWindows()
{
    shell::installShellWindows();
    registerNamedWindow(QStringLiteral("DENTAL_MAINFORM"), shell::mainWindowMaker<DENTAL_MAINFORM>());
    registerNamedWindow(QStringLiteral("TLD_MAINFORM"), shell::mainWindowMaker<TLD_MAINFORM>());
    registerNamedWindow(QStringLiteral("TD_SYSTEMCONSOLE"), shell::mainWindowMaker<TD_SYSTEMCONSOLE>());
    registerNamedWindow(QStringLiteral("td_dental_mf"), shell::mainWindowMaker<td_dental_mf>());
    // Both names open the same splash class; the name passed on becomes the object name.
    for (const QString& name : {QStringLiteral("SPLASH"), QStringLiteral("tld_splash")})
        registerNamedWindow(name, splashMaker(name));
    registerSuiteWindows();
    registerProductMenuCommands();
    registerProductToolbars();
}

void registerSuiteWindows()
{
    registerNamedForm(QStringLiteral("PreDefText"), [](QObject* opener, const std::vector<Value>& args) {
        return fw::base_form::openModal<frmPreDefText>(opener, consoleIdOf(args));
    });
    registerNamedForm(QStringLiteral("CityLookup"), [](QObject* opener, const std::vector<Value>& args) {
        // The city is the second argument: (3, "Boston") opens the lookup for console 3 with
        // "Boston". A missing or non-text city becomes an empty string.
        const QString city = args.size() > 1 && args[1].isText() ? args[1].text() : QString();
        return fw::base_form::openModal<frmCityLookup>(opener, consoleIdOf(args), city);
    });
}

} // namespace tt::suite
