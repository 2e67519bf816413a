#pragma once

#include "libs/common/base_custom.h"

namespace tt::shell {

// The common parent of the application object's managers.
class base_mgr : public fw::base_custom
{
    Q_OBJECT
public:
    explicit base_mgr(QObject* parent = nullptr) : fw::base_custom(parent) {}
    // A manager's orderly shut-down; nothing here, and nothing calls it.
    virtual void ShutDown() {}
};

// The family root of the managers of windows, menus and toolbars.
class base_gui_mgr : public base_mgr
{
    Q_OBJECT
public:
    using base_mgr::base_mgr;
};

class base_app_mgr : public base_mgr
{
    Q_OBJECT
public:
    using base_mgr::base_mgr;
};

class base_report_mgr : public base_mgr
{
    Q_OBJECT
public:
    using base_mgr::base_mgr;
};

} // namespace tt::shell
