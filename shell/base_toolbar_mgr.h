#pragma once

#include "programs/common/AppObject.h"
#include "shell/base_mgr.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace tt::shell {

class base_app;

// Where a new toolbar goes: -1 floating, 0 top, 1 left, 2 right, 3 bottom edge of the main
// window; any other text docks it left.
int dockPositionCode(const QString& setting);

// The toolbar manager (oToolBarMgr): toolbars made from their MastMenu rows (MENUID the id,
// APPID the registered toolbar class), one per id, registered per window; a toolbar that no
// row holds any more goes. A new toolbar is docked where the user setting
// MAIN_TOOLBAR_DOCK_POSITION says (the docking is the windows' part, installed by them).
class base_toolbar_mgr : public base_gui_mgr, public ToolBarManager
{
    Q_OBJECT
public:
    explicit base_toolbar_mgr(base_app& owner, QObject* parent = nullptr);
    ~base_toolbar_mgr() override;

    struct Row
    {
        QString id; // empty: a freed row
        int formId = 0;
        QPointer<QObject> toolbar;
    };
    std::vector<Row> iaToolBars{Row{}};

    bool Init() override { return OpenData(); }
    bool OpenData();
    ToolBarObject* LoadToolBar(const QString& cToolBarId, int nFormId) override;
    void RegisterToolBar(const QString& cToolBarId, int nFormId, QObject* oTBObject);
    void CloseToolBars(int nFormId) override;

    // Docks a new toolbar on the main window (the link object) at the position code.
    using Docking = std::function<void(QObject* toolbar, QObject* mainWindow, int code)>;
    static void setDocking(Docking docking);

private:
    base_app& m_owner;
};

} // namespace tt::shell
