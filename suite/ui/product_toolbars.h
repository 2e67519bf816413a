#pragma once

#include "libs/common/ui/base_toolbar.h"
#include "programs/common/AppObject.h"

#include <QToolBar>

class QToolButton;

namespace tt::suite {

class ProductToolbarButtons;

// A product's toolbar on the framework's toolbar: its buttons from the table of its class
// name (ToolbarButtons.h), the conditional ones decided at creation and by every refresh.
class product_toolbar : public fw::base_toolbar, public ToolBarObject
{
    Q_OBJECT
public:
    QToolButton* button(const QString& name) const;
    void Refresh() override;

protected:
    explicit product_toolbar(const QString& className);
    ProductToolbarButtons* m_buttons;
};

// The practice product's main toolbar: the only one that keeps where the user docked it, and
// the only one whose Esc (while the focus is in it) presses cmdExit.
class tdd_toolbar : public product_toolbar
{
    Q_OBJECT
public:
    tdd_toolbar();
    // Stores the dock position in the user setting MAIN_TOOLBAR_DOCK_POSITION.
    void AfterDock(int dockPosition) override;
};

// The billing product's practice edition.
class tldp_toolbar : public product_toolbar
{
    Q_OBJECT
public:
    tldp_toolbar();
};

// The billing product's CMS edition.
class tld_cms_toolbar : public product_toolbar
{
    Q_OBJECT
public:
    tld_cms_toolbar();
};

// The billing product.
class tld_toolbar : public product_toolbar
{
    Q_OBJECT
public:
    tld_toolbar();
};

// The scheduler's toolbar: five empty buttons, fixed where it is put.
class appt_toolbar : public product_toolbar
{
    Q_OBJECT
public:
    appt_toolbar();
};

// The practice product's patient toolbar, a plain toolbar without the framework's error
// protocol: an error of its buttons goes straight to the installed error command. Its
// conditional buttons are decided once, at creation.
class tdd_patient_toolbar : public QToolBar, public ToolBarObject
{
    Q_OBJECT
public:
    explicit tdd_patient_toolbar(QWidget* parent = nullptr);
    QToolButton* button(const QString& name) const;
    void Refresh() override;

private:
    ProductToolbarButtons* m_buttons;
};

// Registers the six toolbar classes by their names, for the toolbar manager.
void registerProductToolbars();

} // namespace tt::suite
