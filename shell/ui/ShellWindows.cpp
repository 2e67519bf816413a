/*
 * Connects the shell's windows to the rest of the program by name and by callback.
 * installShellWindows fills the registry with makers for main windows and functions for modal
 * forms, then installs two probes that read the window state when they are called, not at
 * installation.
 */
#include "shell/ui/ShellWindows.h"

#include "platform/data/DataSession.h"
#include "programs/common/FormsByName.h"
#include "shell/errors/SystemInfoCollector.h"
#include "shell/errors/ui/frmError.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/MenuBarBuilder.h"
#include "shell/ui/login.h"
#include "shell/ui/mainform.h"
#include "shell/ui/messageonly_box.h"
#include "shell/ui/ql_mainform.h"
#include "shell/ui/tips.h"

#include <QApplication>
#include <QTabWidget>

namespace tt::shell {

namespace {

// An unnamed object goes by its class name without namespaces: "tt::shell::tips" gives "tips".
QString nameOf(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()).section(u':', -1)
                                     : o->objectName();
}

ErrorContext errorContext(QObject* failing)
{
    ErrorContext context;
    // The active framework window takes precedence. Without one, the form holding the failing
    // object supplies just the session number, and context.active stays unset.
    if (fw::base_form* active = fw::base_form::activeFormWidget()) {
        const QWidget* focus = QApplication::focusWidget();
        // Focus on the form itself or in another window leaves the control name empty.
        const bool inside = focus && focus != active && active->isAncestorOf(focus);
        context.active = ActiveWindowFacts{active->formName(), inside ? nameOf(focus) : QString()};
        context.sessionNumber = active->dataSession().number();
    } else if (fw::base_form* holder = fw::base_form::formOf(failing)) {
        context.sessionNumber = holder->dataSession().number();
    }
    return context;
}

std::optional<QString> pfMainActivePage(const QObject* window)
{
    const auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pfMain"));
    // A tab widget without pages has the current index -1, which has no tab text to read.
    if (!pages || pages->currentIndex() < 0)
        return std::nullopt;
    return pages->tabText(pages->currentIndex());
}

Value openTips(QObject*, const std::vector<Value>&)
{
    // The window can live on the stack because runModal returns after it has closed; a refused
    // Init means it is not shown.
    tips window;
    if (!window.Init())
        return {};
    window.runModal();
    return {};
}

} // namespace

void installShellWindows()
{
    registerNamedWindow(QStringLiteral("mainform"), mainWindowMaker<mainform>());
    registerNamedWindow(QStringLiteral("std_main_form"), mainWindowMaker<std_main_form>());
    registerNamedWindow(QStringLiteral("ql_mainform"), mainWindowMaker<ql_mainform>());
    registerNamedWindow(QStringLiteral("std_ql_main_form"), mainWindowMaker<std_ql_main_form>());
    registerNamedForm(QStringLiteral("Error"), &frmError::open);
    registerNamedForm(QStringLiteral("MessageOnly"), &messageonly_box::open);
    registerNamedForm(QStringLiteral("Tips"), &openTips);
    registerNamedForm(QStringLiteral("LOGIN"), &std_login_form::open);
    installManagerWindows();
    setErrorContextProbe(&errorContext);
    setActivePageReader(&pfMainActivePage);
}

} // namespace tt::shell
