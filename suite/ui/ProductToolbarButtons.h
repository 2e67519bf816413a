#pragma once

#include "suite/ToolbarButtons.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QToolBar;
class QToolButton;
class QWidget;

namespace tt::suite {

// The buttons of a product toolbar, made from its table: picture buttons with a tooltip and
// no caption, each running its action when clicked. They take the focus by Tab only, so a
// click leaves the focus where it was.
class ProductToolbarButtons : public QObject
{
    Q_OBJECT
public:
    // guard runs a click's handler under the toolbar's error route.
    using Guard = std::function<void(const QString& method, const std::function<void()>& handler)>;
    ProductToolbarButtons(QToolBar* toolbar, const ToolbarDefinition& definition, Guard guard);

    QToolButton* button(const QString& name) const;
    const ToolbarDefinition& definition() const { return m_definition; }

    // The conditional buttons decided: those decided at every refresh now, those decided at
    // creation only when asked (atCreation), which otherwise may only lose their enabling.
    void refresh(bool atCreation);

private:
    struct Made
    {
        const ToolbarButton* row;
        QToolButton* button;
        QAction* action; // the toolbar's place of the button; its visibility is the button's
    };
    void clicked(const ToolbarButton& row);
    void refreshImagingButton(const Made& made);

    QToolBar* m_toolbar;
    const ToolbarDefinition& m_definition;
    Guard m_guard;
    std::vector<Made> m_buttons;
};

// Ends the product as its File menu's entry with the access key X does, that entry run
// directly (when its skip condition allows); without such an entry, the main window's
// close request. from: a widget in the main window, used when the application has none.
void exitProduct(QWidget* from);

} // namespace tt::suite
