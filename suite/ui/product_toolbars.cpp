/*
 * Gives each toolbar class the buttons defined under its class name and makes the classes
 * available to the shell by that name. The constructors refresh the buttons once with true, and a
 * later Refresh does so with false. Button handlers run inside a wrapper that deals with their
 * errors: guard for the toolbars on the framework's base, toErrorCommand for the patient toolbar,
 * which has no such base.
 */
#include "suite/ui/product_toolbars.h"

#include "libs/common/ErrorCommand.h"
#include "libs/common/ObjectErrorProtocol.h"
#include "programs/common/SettingsStore.h"
#include "shell/ShellActions.h"
#include "suite/ui/ProductToolbarButtons.h"

#include <QShortcut>
#include <QToolButton>

#include <exception>

namespace tt::suite {

namespace {

const ToolbarDefinition& definitionOf(const QString& className)
{
    // The name must be in the table; the assertion checks this in debug builds only.
    const ToolbarDefinition* d = toolbarDefinition(className);
    Q_ASSERT(d);
    return *d;
}

// The patient toolbar's error route: the installed error command, else the default display.
void toErrorCommand(QObject* toolbar, const QString& method, const std::function<void()>& handler) noexcept
{
    // The function is noexcept, so whatever the handler throws has to end here as a message; an
    // exception getting past the two catches would terminate the program.
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // The default display is used only when no command is installed; the command's own result is
    // ignored.
    if (const fw::ErrorCommand& command = fw::errorCommand()) {
        (void)command(fw::ErrorCall{fw::kRaisedError, message, method, 0, toolbar});
        return;
    }
    fw::showOnDefaultErrorDisplay(message);
}

} // namespace

product_toolbar::product_toolbar(const QString& className)
    : m_buttons(new ProductToolbarButtons(
          this, definitionOf(className), [this](const QString& method, const std::function<void()>& handler) {
              (void)guard(method, handler);
          }))
{
    m_buttons->refresh(true);
}

QToolButton* product_toolbar::button(const QString& name) const
{
    return m_buttons->button(name);
}

void product_toolbar::Refresh()
{
    m_buttons->refresh(false);
}

tdd_toolbar::tdd_toolbar() : product_toolbar(QStringLiteral("tdd_toolbar"))
{
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Esc to the toolbar and its children; the default context would take the key anywhere
    // in the window.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        // click() follows the same path as the mouse, so a disabled cmdExit does nothing, and
        // neither does a toolbar without that button.
        if (QToolButton* exit = button(QStringLiteral("cmdExit")))
            exit->click();
    });
}

void tdd_toolbar::AfterDock(int dockPosition)
{
    // The position is stored as text: 1 becomes "1".
    SetUserSetting(QStringLiteral("MAIN_TOOLBAR_DOCK_POSITION"), Value(QString::number(dockPosition)));
}

tldp_toolbar::tldp_toolbar() : product_toolbar(QStringLiteral("tldp_toolbar")) {}

tld_cms_toolbar::tld_cms_toolbar() : product_toolbar(QStringLiteral("tld_cms_toolbar")) {}

tld_toolbar::tld_toolbar() : product_toolbar(QStringLiteral("tld_toolbar")) {}

appt_toolbar::appt_toolbar() : product_toolbar(QStringLiteral("appt_toolbar"))
{
    setMovable(false);
    setFloatable(false);
}

tdd_patient_toolbar::tdd_patient_toolbar(QWidget* parent)
    : QToolBar(parent), m_buttons(new ProductToolbarButtons(
                            this, definitionOf(QStringLiteral("tdd_patient_toolbar")),
                            [this](const QString& method, const std::function<void()>& handler) {
                                toErrorCommand(this, method, handler);
                            }))
{
    m_buttons->refresh(true);
}

QToolButton* tdd_patient_toolbar::button(const QString& name) const
{
    return m_buttons->button(name);
}

void tdd_patient_toolbar::Refresh()
{
    m_buttons->refresh(false);
}

void registerProductToolbars()
{
    // Each factory keeps its own copy of make, so it can be called long after this function
    // returns. It ignores the object it is passed and creates the toolbar without a parent.
    auto add = [](const char* name, auto make) {
        shell::registerToolBarClass(QString::fromLatin1(name),
                                    [make](QObject*) -> QObject* { return make(); });
    };
    add("tdd_toolbar", [] { return new tdd_toolbar; });
    add("tldp_toolbar", [] { return new tldp_toolbar; });
    add("tld_cms_toolbar", [] { return new tld_cms_toolbar; });
    add("tld_toolbar", [] { return new tld_toolbar; });
    add("appt_toolbar", [] { return new appt_toolbar; });
    add("tdd_patient_toolbar", [] { return new tdd_patient_toolbar; });
}

} // namespace tt::suite
