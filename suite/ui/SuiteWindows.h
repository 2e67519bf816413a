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

// A stand-in main window ends the application when it is closed, after the main window's
// exit question; No keeps it open.
class SuiteMainWindow : public shell::std_ql_main_form
{
    Q_OBJECT
public:
    using std_ql_main_form::std_ql_main_form;

protected:
    bool AllowClose() override;

private:
    bool m_ending = false;
};

class DENTAL_MAINFORM : public SuiteMainWindow
{
    Q_OBJECT
public:
    DENTAL_MAINFORM();
    QLineEdit* txtDate = nullptr;
};

class TLD_MAINFORM : public SuiteMainWindow
{
    Q_OBJECT
public:
    TLD_MAINFORM();
};

class TD_SYSTEMCONSOLE : public SuiteMainWindow
{
    Q_OBJECT
public:
    TD_SYSTEMCONSOLE();
};

// The product library's main window with the logo; no product names it as its main window.
class td_dental_mf : public shell::std_ql_main_form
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
// (registerSuiteWindows) and the products' toolbar classes.
void installSuiteWindows();

// Registers the suite's windows that callers open by name: "PreDefText" and "CityLookup".
void registerSuiteWindows();

} // namespace tt::suite
