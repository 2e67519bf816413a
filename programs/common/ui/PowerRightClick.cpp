#include "programs/common/ui/PowerRightClick.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/ui/widgets/KeyboardBuffer.h"
#include "programs/common/AppObject.h"
#include "programs/common/PowerMenu.h"
#include "programs/common/ui/PreDefTextTable.h"

#include <QApplication>
#include <QCursor>
#include <QLoggingCategory>
#include <QMenu>

#include <functional>

namespace tt {

namespace {

Q_LOGGING_CATEGORY(lcMenu, "tt.procs.menu")

PowerMenuWindow* activeMenuWindow(QWidget* fallback)
{
    if (auto* w = dynamic_cast<PowerMenuWindow*>(QApplication::activeModalWidget()))
        return w;
    if (auto* w = dynamic_cast<PowerMenuWindow*>(QApplication::activeWindow()))
        return w;
    return dynamic_cast<PowerMenuWindow*>(fallback);
}

// Types text, a blank and an Enter into the control that has the focus once the menu has
// closed: the one focused in the menu's window when no window is active again yet.
void typeLater(const QString& text, QWidget* window)
{
    ui::KeyboardBuffer::postText(text + u' ', window);
    ui::KeyboardBuffer::postKey(Qt::Key_Return, Qt::NoModifier, window);
}

int consoleIdFor(QWidget* control)
{
    if (auto* window = dynamic_cast<PowerMenuWindow*>(GetParentForm(control)))
        return window->powerConsoleId();
    if (PowerMenuWindow* active = activeMenuWindow(nullptr))
        return active->powerConsoleId();
    return 0;
}

} // namespace

QWidget* GetParentForm(QObject* object)
{
    QObject* o = object;
    if (!o)
        return nullptr;
    if (!o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        return w && w->isWindow() ? w : nullptr;
    }
    for (o = o->parent(); o; o = o->parent()) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
            return w;
        if (!o->parent())
            break;
    }
    return nullptr;
}

void PowerSelection(const QString& command)
{
    const QString c = trimBlanks(command);
    if (c.compare(QStringLiteral("CMSPreDefText"), Qt::CaseInsensitive) == 0)
        CMSPreDefText();
    else if (c.compare(QStringLiteral("CMSSetSecurity"), Qt::CaseInsensitive) == 0)
        CMSSetSecurity();
}

void CMSPreDefText()
{
    PowerMenuWindow* active = activeMenuWindow(nullptr);
    if (auto opened =
            openPreDefTextWindow(QApplication::activeWindow(), active ? active->powerConsoleId() : 9999);
        !opened)
        qCWarning(lcMenu) << opened.error().message;
}

void CMSSetSecurity()
{
    if (PowerMenuWindow* active = activeMenuWindow(nullptr))
        active->SetControlSecurity(pcmsControlSource);
}

Status PowerRightClick(const QString& formName, QWidget* control)
{
    (void)formName;
    const ApplicationObject* app = goApp();
    auto* source = dynamic_cast<PowerMenuControl*>(control);
    if (!app || !source)
        return {};
    const UserObject* user = app->oUser();
    const bool supervisor = user && user->Supervisor();
    const QString className = source->powerControlClass();
    const bool textual = className == QStringLiteral("TEXTBOX") || className == QStringLiteral("EDITBOX");
    const std::vector<PowerMenuRow> rows = powerMenuRows(textual, supervisor);
    if (rows.empty())
        return {};
    Status outcome;

    pcmsControlSource = source->powerControlSource();
    const int consoleId = consoleIdFor(control);
    const bool cms = app->icAppName() == QStringLiteral("TLCMS");
    QWidget* window = GetParentForm(control);

    QMenu pRightClick(control);
    pRightClick.setObjectName(QStringLiteral("pRightClick"));
    for (const PowerMenuRow& row : rows) {
        switch (row.action) {
        case PowerMenuRow::Action::PredefinedTexts: {
            QMenu* texts = pRightClick.addMenu(row.prompt);
            texts->setObjectName(QStringLiteral("PREDEFINEDTEXT"));
            auto* menuWindow = dynamic_cast<PowerMenuWindow*>(window);
            if (menuWindow) {
                const Result<std::vector<PreDefTextEntry>> entries =
                    predefinedTextEntries(menuWindow->powerDataSession());
                if (!entries)
                    outcome = tl::unexpected(entries.error());
                for (const PreDefTextEntry& e : entries.value_or(std::vector<PreDefTextEntry>{})) {
                    QAction* a = texts->addAction(trimBlanks(e.descript));
                    const qint64 recno = e.recno;
                    QObject::connect(a, &QAction::triggered, &pRightClick, [recno, className, window] {
                        if (PowerMenuWindow* active = activeMenuWindow(window))
                            active->PredefinedText(recno, className);
                    });
                }
            }
            QObject::connect(texts->addAction(QStringLiteral("Insert MDY()")), &QAction::triggered,
                             &pRightClick,
                             [window] { typeLater(insertMdyText(os::clock().today()), window); });
            QObject::connect(texts->addAction(QStringLiteral("Insert DateTime Stamp")), &QAction::triggered,
                             &pRightClick, [user, window] {
                                 typeLater(
                                     dateTimeStampText(os::clock().now(), user ? user->UserId() : QString()),
                                     window);
                             });
            break;
        }
        case PowerMenuRow::Action::MaintainPredefinedText:
            QObject::connect(pRightClick.addAction(row.prompt), &QAction::triggered, &pRightClick,
                             [cms, window, consoleId, &outcome] {
                                 if (cms)
                                     PowerSelection(QStringLiteral("CMSPreDefText"));
                                 else if (auto opened = openPreDefTextWindow(window, consoleId); !opened)
                                     outcome = opened;
                             });
            break;
        case PowerMenuRow::Action::Separator:
            pRightClick.addSeparator();
            break;
        case PowerMenuRow::Action::SetDataSecurity:
            QObject::connect(pRightClick.addAction(row.prompt), &QAction::triggered, &pRightClick,
                             [cms, window] {
                                 if (cms) {
                                     PowerSelection(QStringLiteral("CMSSetSecurity"));
                                 } else if (PowerMenuWindow* active = activeMenuWindow(window)) {
                                     active->SetControlSecurity(pcmsControlSource);
                                 }
                             });
            break;
        }
    }
    pRightClick.exec(QCursor::pos());
    pcmsControlSource.clear();
    return outcome;
}

} // namespace tt
