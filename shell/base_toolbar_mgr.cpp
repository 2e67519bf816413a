#include "shell/base_toolbar_mgr.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "programs/common/SettingsStore.h"
#include "shell/ShellActions.h"
#include "shell/ShellTables.h"
#include "shell/base_app.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::shell {

namespace {

base_toolbar_mgr::Docking g_docking;

} // namespace

int dockPositionCode(const QString& setting)
{
    bool ok = false;
    const int code = setting.trimmed().toInt(&ok);
    return ok && code >= -1 && code <= 3 ? code : 1;
}

base_toolbar_mgr::base_toolbar_mgr(base_app& owner, QObject* parent) : base_gui_mgr(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("oToolBarMgr"));
}

base_toolbar_mgr::~base_toolbar_mgr()
{
    for (Row& row : iaToolBars) {
        if (row.toolbar)
            delete row.toolbar.data();
    }
}

void base_toolbar_mgr::setDocking(Docking docking)
{
    g_docking = std::move(docking);
}

bool base_toolbar_mgr::OpenData()
{
    data::WorkArea* menu = openMastMenu(m_owner.icDefaultDataDir());
    return menu && menu->SetOrder(QStringLiteral("MM01"));
}

ToolBarObject* base_toolbar_mgr::LoadToolBar(const QString& cToolBarId, int nFormId)
{
    QObject* toolbar = nullptr;
    for (const Row& row : iaToolBars) {
        if (!row.id.isEmpty() && row.id == cToolBarId && row.toolbar) {
            toolbar = row.toolbar;
            break;
        }
    }
    if (!toolbar) {
        data::WorkArea* menu = openMastMenu(m_owner.icDefaultDataDir());
        if (!menu)
            return nullptr;
        // Only a row whose whole MENUID is the id.
        QString appId;
        (void)menu->SetOrder(QStringLiteral("MM01"));
        auto found = menu->Seek(Value(cToolBarId));
        for (; found && *found && !menu->Eof(); (void)menu->Skip()) {
            const QString id = trimBlanks(menu->Field(u"MENUID").text());
            if (id.compare(cToolBarId.trimmed(), Qt::CaseInsensitive) != 0) {
                if (!id.startsWith(cToolBarId.trimmed(), Qt::CaseInsensitive))
                    break;
                continue;
            }
            appId = trimBlanks(menu->Field(u"APPID").text());
            break;
        }
        if (appId.isEmpty())
            return nullptr;
        const ToolBarClass* make = toolBarClass(appId);
        if (!make) {
            (void)runStep(QStringLiteral("LoadToolBar"), [&]() -> Status {
                return fail(QStringLiteral("Class definition %1 is not found.").arg(appId), 1733);
            });
            return nullptr;
        }
        toolbar = (*make)(m_owner.mainWindowObject());
        if (!dynamic_cast<ToolBarObject*>(toolbar)) {
            delete toolbar;
            return nullptr;
        }
        const int code =
            dockPositionCode(GetUserSetting(QStringLiteral("MAIN_TOOLBAR_DOCK_POSITION"), Value(u"1")));
        if (g_docking)
            g_docking(toolbar, m_owner.mainWindowObject(), code);
    }
    RegisterToolBar(cToolBarId, nFormId, toolbar);
    return dynamic_cast<ToolBarObject*>(toolbar);
}

void base_toolbar_mgr::RegisterToolBar(const QString& cToolBarId, int nFormId, QObject* oTBObject)
{
    for (Row& row : iaToolBars) {
        if (row.id.isEmpty()) {
            row = Row{cToolBarId, nFormId, oTBObject};
            return;
        }
    }
    iaToolBars.push_back(Row{cToolBarId, nFormId, oTBObject});
}

void base_toolbar_mgr::CloseToolBars(int nFormId)
{
    std::vector<QPointer<QObject>> released;
    for (Row& row : iaToolBars) {
        if (!row.id.isEmpty() && row.formId == nFormId) {
            released.push_back(row.toolbar);
            row = Row{};
        }
    }
    for (const QPointer<QObject>& toolbar : released) {
        const bool held = std::any_of(iaToolBars.begin(), iaToolBars.end(),
                                      [&](const Row& row) { return row.toolbar == toolbar; });
        if (toolbar && !held)
            toolbar->deleteLater();
    }
}

} // namespace tt::shell
