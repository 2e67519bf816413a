#pragma once

#include "shell/ui/base_splash.h"
#include "shell/ui/ql_mainform.h"

class QLineEdit;

namespace tt::fw {
class ql_image;
}

namespace tt::suite {

// Stand-ins for the products' own windows, which lie outside the suite: bare main windows
// (the practice product's with its date box txtDate) and plain splashes.

// A product's main window: closing the application's main window asks the main window's
// exit question, and Yes ends the application, as its File menu's Exit does; else the
// program would run on without a window.
class ProductMainWindow : public shell::std_ql_main_form
{
    Q_OBJECT
public:
    using shell::std_ql_main_form::std_ql_main_form;
    void QueryUnload() override;

protected:
    bool AllowClose() override;

private:
    bool isApplicationMainWindow() const;
};

class DENTAL_MAINFORM : public ProductMainWindow
{
    Q_OBJECT
public:
    DENTAL_MAINFORM();
    QLineEdit* txtDate = nullptr;
};

class TLD_MAINFORM : public ProductMainWindow
{
    Q_OBJECT
public:
    TLD_MAINFORM();
};

class TD_SYSTEMCONSOLE : public ProductMainWindow
{
    Q_OBJECT
public:
    TD_SYSTEMCONSOLE();
};

// The product library's main window with the logo; no product names it as its main window.
class td_dental_mf : public ProductMainWindow
{
    Q_OBJECT
public:
    td_dental_mf();
    fw::ql_image* Ql_image1 = nullptr;
};

class SuiteSplash : public shell::base_splash
{
    Q_OBJECT
public:
    explicit SuiteSplash(QObject* caller, const QString& name);
};

// Registers the windows above by their names, the shell's own, the suite's lookups
// (registerSuiteWindows), the products' menu commands and toolbar classes.
void installSuiteWindows();

// Registers the suite's windows that callers open by name: "PreDefText" and "CityLookup".
void registerSuiteWindows();

} // namespace tt::suite
