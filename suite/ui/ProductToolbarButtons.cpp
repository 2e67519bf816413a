/*
 * Fills a toolbar from a table of rows and keeps each button together with its row and its toolbar
 * action. Clicks pass through the guard to clicked, which ends the product for an exit row and
 * hands other rows to runToolbarButton. Conditional buttons start hidden, and refresh decides them
 * later. The exit path looks for the File menu's own entry first and falls back to closing the
 * window.
 */
#include "suite/ui/ProductToolbarButtons.h"

#include "shell/base_app.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/MenuBarBuilder.h"
#include "suite/ToolbarActions.h"
#include "suite/ui/SuitePictures.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace tt::suite {

namespace {

constexpr int kPictureSize = 32;

// Null when there is no application object, when it is no base_app, or when it has no main window.
QObject* mainWindowLink()
{
    auto* app = dynamic_cast<shell::base_app*>(goApp());
    return app ? app->mainWindowObject() : nullptr;
}

// The letter after the ampersand counts: "E&xit" gives Alt+X and so matches Key_X.
bool hasAccessKey(const QAction* action, Qt::Key key)
{
    return QKeySequence::mnemonic(action->text()) == QKeySequence(Qt::ALT | key);
}

// The entry with access key X of the pad with access key F.
QAction* fileExitEntry(QMenuBar* bar)
{
    if (!bar)
        return nullptr;
    for (QAction* pad : bar->actions()) {
        if (!pad->menu() || !pad->isVisible() || !hasAccessKey(pad, Qt::Key_F))
            continue;
        // The popup decides its entries' skip conditions as it opens.
        emit pad->menu()->aboutToShow();
        for (QAction* entry : pad->menu()->actions()) {
            if (!entry->isSeparator() && entry->isVisible() && hasAccessKey(entry, Qt::Key_X))
                return entry;
        }
        // Only the first visible menu with access key F is searched; without a matching entry
        // there, later menus are not tried.
        return nullptr;
    }
    return nullptr;
}

} // namespace

// The definition is kept by reference, and the rows by address in m_buttons and in the click
// handlers. It must outlive this object, and its button list must not change meanwhile. The
// toolbar owns this object and the buttons.
ProductToolbarButtons::ProductToolbarButtons(QToolBar* toolbar, const ToolbarDefinition& definition,
                                             Guard guard)
    : QObject(toolbar), m_toolbar(toolbar), m_definition(definition), m_guard(std::move(guard))
{
    toolbar->setObjectName(definition.className);
    toolbar->setWindowTitle(definition.caption);
    toolbar->setIconSize(QSize(kPictureSize, kPictureSize));
    for (const ToolbarButton& row : definition.buttons) {
        auto* b = new QToolButton(toolbar);
        b->setObjectName(row.name);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::TabFocus);
        b->setIcon(suitePicture(row.picture));
        b->setIconSize(QSize(kPictureSize, kPictureSize));
        b->setMinimumSize(kPictureSize + 6, kPictureSize + 6);
        b->setToolTip(row.tooltip);
        connect(b, &QToolButton::clicked, this, [this, &row] {
            m_guard(row.name + QStringLiteral(".Click"), [this, &row] { clicked(row); });
        });
        // A widget in a toolbar is shown and hidden through the action addWidget returns, so that
        // action is kept beside the button.
        QAction* place = toolbar->addWidget(b);
        m_buttons.push_back(Made{&row, b, place});
        if (row.shown != ButtonShown::Always)
            place->setVisible(false);
    }
}

QToolButton* ProductToolbarButtons::button(const QString& name) const
{
    for (const Made& m : m_buttons) {
        if (m.row->name == name)
            return m.button;
    }
    return nullptr;
}

// Hidden buttons skip the look. A look without a tooltip leaves the present one in place.
void ProductToolbarButtons::refreshImagingButton(const Made& made)
{
    const bool shown = toolbarButtonShown(*made.row);
    made.action->setVisible(shown);
    if (!shown)
        return;
    const ImagingButtonLook look = externalImagingLook();
    made.button->setIcon(suitePicture(look.picture));
    if (look.tooltip)
        made.button->setToolTip(*look.tooltip);
}

void ProductToolbarButtons::refresh(bool atCreation)
{
    for (const Made& m : m_buttons) {
        if (m.row->shown == ButtonShown::EveryRefresh) {
            if (m.row->action == ButtonAction::ExternalImaging)
                refreshImagingButton(m);
            else
                m.action->setVisible(toolbarButtonShown(*m.row));
        } else if (m.row->shown == ButtonShown::AtCreation) {
            // Later refreshes leave the visibility decided at creation alone; a Tce button whose
            // configuration has become empty is only disabled.
            if (atCreation)
                m.action->setVisible(toolbarButtonShown(*m.row));
            else if (m.row->action == ButtonAction::Tce && tceConfiguration(*m.row).isEmpty())
                m.action->setEnabled(false); // the action's own state: showing it again keeps it
        }
    }
}

void ProductToolbarButtons::clicked(const ToolbarButton& row)
{
    if (row.action == ButtonAction::Exit)
        exitProduct(m_toolbar);
    else
        runToolbarButton(row);
}

void exitProduct(QWidget* from)
{
    QObject* link = mainWindowLink();
    if (QAction* exit = fileExitEntry(shell::MenuBarBuilder::menuBarOf(link))) {
        // A disabled entry still ends the search: the window is not closed instead, so the entry's
        // skip condition holds for the toolbar too.
        if (exit->isEnabled())
            exit->trigger();
        return;
    }
    QWidget* window = nullptr;
    if (auto* mainLink = qobject_cast<shell::MainWindowLink*>(link))
        window = mainLink->window();
    // The widget's own window serves only when the link yields none.
    if (!window && from)
        window = from->window();
    if (window)
        window->close();
}

} // namespace tt::suite
