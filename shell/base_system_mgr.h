#pragma once

#include "libs/common/base_custom.h"
#include "libs/common/base_timer.h"
#include "platform/core/Value.h"

#include <QString>

#include <vector>

namespace tt::data {
class WorkArea;
}

namespace tt::shell {

class ShellApplication;
class base_system_mgr;

// The systems manager's timer: each tick is the periodic check.
class SystemTimer : public fw::base_timer
{
    Q_OBJECT
public:
    explicit SystemTimer(base_system_mgr* manager);
    void Timer() override;

private:
    base_system_mgr* m_manager;
};

// The systems manager (oSystemsMgr): whether the suite product may run at all, and the
// program behind each application id. Availability is data: the table QLSApps of the
// Security database in the application data folder (the row "SYSTEM" stands for the whole
// system) and the marker file "UPDATE.TXT" in the current folder (looked up ignoring case).
// QLSApps is opened shared in the default data session and stays open.
class base_system_mgr : public fw::base_custom
{
    Q_OBJECT
public:
    explicit base_system_mgr(ShellApplication& owner, QObject* parent = nullptr);

    bool lKillApp = false;
    SystemTimer* tmrSystem; // 60,000 ms, off until EnableSystemCheck(true)

    // OpenData, then IsSystemAvailable; false refuses the manager.
    bool Init() override;
    // Always true: the table is opened by the checks.
    bool OpenData() { return true; }
    // With exactly one logical argument: the timer follows it and the answer is true.
    // Anything else changes nothing and answers false.
    bool EnableSystemCheck(const std::vector<Value>& arguments);
    // The start-up check: false, telling why in the down-message box, while the system row
    // is down or an update is pending; false without a word when QLSApps is missing.
    bool IsSystemAvailable();
    // The periodic check: sets lKillApp when the system is down or an update is pending.
    void ScanSystemTable();

    // The program of an application id when its row is available; false (after telling the
    // user why in the timed message window) otherwise.
    Value IsConsoleAvailable(const QString& lcAppId);

    // One tick of tmrSystem: the check, then the shut-down or the system tasks. The timer
    // stands still while the tick runs, and a tick inside a tick does nothing.
    void tick();

private:
    data::WorkArea* qlsApps();
    // The SYSTEM row that is down: its message; none when there is none.
    std::optional<QString> systemDownMessage(data::WorkArea& apps);
    std::optional<QString> updatePending() const;
    void downMessageBox(const QString& message);

    ShellApplication& m_owner;
    bool m_inTick = false;
};

} // namespace tt::shell
