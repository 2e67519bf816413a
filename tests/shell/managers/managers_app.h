#pragma once

#include "shell/base_app.h"

namespace tt::shell {

class base_console_mgr;
class base_form_mgr;
class base_menu_mgr;
class base_security_mgr;
class base_toolbar_mgr;

// The managers' test product: "Managers Test", code "TDD", the main window std_main_form,
// the shell's real managers; its menu is "MAIN", its toolbar "TDD_TB".
class managers_app : public base_app
{
    Q_OBJECT
public:
    explicit managers_app(QObject* parent = nullptr);

    base_security_mgr* security() const;
    base_form_mgr* forms() const;
    base_console_mgr* consoles() const;
    base_toolbar_mgr* toolbars() const;
    base_menu_mgr* menus() const;
};

} // namespace tt::shell
