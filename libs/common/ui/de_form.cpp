#include "libs/common/ui/de_form.h"

#include "libs/common/EditMode.h"
#include "libs/common/FieldText.h"
#include "libs/common/SaveProgress.h"
#include "libs/common/qsMessageBox.h"
#include "libs/common/ui/DataControl.h"
#include "libs/common/ui/TabOrder.h"
#include "libs/common/ui/base_pageframe.h"
#include "libs/common/ui/de_combobox.h"
#include "libs/common/ui/de_textbox.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/AppObject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPushButton>

namespace tt::fw {

namespace {

const QString kSaveQuestion = QStringLiteral("Would you like to SAVE your changes?");

void showStop(const QString& text)
{
    (void)ui::current().messageBox(text, ui::kButtonsOk + ui::kIconStop, alertTitle());
}

// Whether a control declares ilMandatory, and whether it holds nothing.
std::optional<bool> mandatoryAndEmpty(QWidget* w)
{
    bool mandatory = false;
    QString mask;
    if (auto* box = qobject_cast<ql_textbox*>(w)) {
        mandatory = box->ilMandatory;
        if (auto* de = qobject_cast<de_textbox*>(w))
            mask = de->InputMask;
    } else if (auto* combo = qobject_cast<de_combobox*>(w)) {
        mandatory = combo->ilMandatory;
    } else {
        return std::nullopt;
    }
    if (!mandatory)
        return false;
    Value v;
    if (auto* control = dynamic_cast<DataControl*>(w))
        v = control->controlValue();
    else
        v = Value(qobject_cast<ql_textbox*>(w)->text());
    if (isEmptyValue(v))
        return true;
    return mask.startsWith(QStringLiteral("###-###-####")) &&
           v.text().startsWith(QStringLiteral("   -   -    "));
}

bool focusControl(QWidget* w)
{
    if (auto* control = dynamic_cast<DataControl*>(w))
        return control->SetFocus();
    if (!w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace

de_form::de_form(QWidget* parent) : data_form(parent) {}

de_form::~de_form() = default;

bool de_form::Init(std::optional<int> consoleId)
{
    (void)data_form::Init(consoleId);
    if (ilCreateDEToolBar) {
        if (ApplicationObject* app = goApp()) {
            if (ToolBarManager* toolbars = app->oToolBarMgr())
                ioDataToolBar = toolbars->LoadToolBar(QStringLiteral("DE_TB"), inFormId);
        }
    }
    if (data::WorkArea* primary = selectPrimary(); primary && !EditMode::isEditing(icMode()))
        (void)runStep(QStringLiteral("Init"), [&] { return primary->GoTop(); });
    return true;
}

data::WorkArea* de_form::selectPrimary()
{
    const QString alias = icPrimaryTable.trimmed();
    if (alias.isEmpty())
        return nullptr;
    data::WorkArea* area = dataSession().workArea(alias);
    if (area)
        dataSession().select(area);
    return area;
}

void de_form::refreshToolBar()
{
    if (ioDataToolBar)
        ioDataToolBar->Refresh();
}

void de_form::clearStatusLine()
{
    if (ApplicationObject* app = goApp()) {
        if (MainFormObject* main = app->ioMainForm())
            main->setLblMessageText(QString());
    }
}

bool de_form::hasPendingChanges() const
{
    for (data::WorkArea* area : dataSession().workAreas()) {
        if (area->Buffering() != data::BufferMode::None && area->HasPendingChanges())
            return true;
    }
    return false;
}

void de_form::AddData()
{
    data::DataSession& session = dataSession();
    const std::vector<DataEntry::TableSnapshot> before = DataEntry::snapshot(session);
    if (!runStep(QStringLiteral("AddData"),
                 [&] { return DataEntry::appendToPrimary(session, icPrimaryTable); }))
        return;
    if (!before.empty())
        iaTables = before;
    setMode(EditMode::kAdd);
    Refresh();
    SetFirstControl();
}

void de_form::EditData()
{
    setMode(EditMode::kEdit);
    Refresh();
    SetFirstControl();
}

void de_form::CancelData()
{
    const bool adding = EditMode::isAdding(icMode());
    (void)runStep(QStringLiteral("CancelData"),
                  [&] { return DataEntry::cancel(dataSession(), adding, iaTables); });
    setMode(EditMode::kDefault);
    clearStatusLine();
    Refresh();
}

bool de_form::SaveData()
{
    if (!CheckMandatoryItems())
        return false;
    gcFormUpdatingTables = formName();
    if (!icPrimaryTable.isEmpty())
        icPrimaryTable = icPrimaryTable.trimmed().toUpper();
    data::DataSession& session = dataSession();
    if (session.workAreas().empty())
        return true;

    const DataEntry::SaveResult saved =
        DataEntry::save(session, ilForceUpdate, icPrimaryTable, EditMode::isAdding(icMode()), iaTables,
                        [this](data::WorkArea& area) {
                            gcTableBeingUpdated = area.alias();
                            beforeTableUpdate(area);
                        });
    if (!saved.ok) {
        icFailedAliasName = saved.failedAlias.toUpper();
        showStop(QStringLiteral("Sorry, ") + icFailedAliasName +
                 QStringLiteral(" Could Not be updated at this time!"));
    }
    setMode(EditMode::kDefault);
    Refresh();
    gcTableBeingUpdated = kFinishedSaveData;
    gcFormUpdatingTables = formName() + kFinishedSaveData;
    return saved.ok;
}

bool de_form::CheckModeBeforeClose()
{
    if (!EditMode::isChanging(icMode()) && !hasPendingChanges())
        return true;
    if (qsMessageBox(kSaveQuestion, QStringLiteral("Y"), 30))
        return SaveData();
    CancelData();
    return true;
}

bool de_form::AllowClose()
{
    m_askedBeforeClose = true;
    return CheckModeBeforeClose();
}

void de_form::Destroy()
{
    data_form::Destroy();
    clearStatusLine();
    if (!m_askedBeforeClose)
        (void)CheckModeBeforeClose();
}

void de_form::SkipRecord(int count)
{
    data::WorkArea* primary = selectPrimary();
    if (primary) {
        (void)runStep(QStringLiteral("SkipRecord"), [&]() -> Status {
            if (count > 0 && !primary->Eof()) {
                if (auto s = primary->Skip(count); !s)
                    return s;
                if (primary->Eof())
                    return primary->GoBottom();
            } else if (count < 0 && !primary->Bof()) {
                return primary->Skip(count);
            }
            return {};
        });
    }
    Refresh();
}

bool de_form::WriteBuffer()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w))
            return true; // a grid may switch the selected table
    }
    if (DataControl* control = dataControlOf(focus); control && control->hostForm() == this)
        (void)runStep(QStringLiteral("WriteBuffer"), [&] { return control->WriteField(); });
    return true;
}

void de_form::SetFirstControl()
{
    QWidget* first = nullptr;
    for (QWidget* w : tabbedChildren(this)) {
        if (tabIndexOf(w) == 1) {
            first = w;
            break;
        }
    }
    if (!first)
        return;
    auto lowestOf = [](QWidget* container, bool firstEditAlways, bool changing) -> std::pair<QWidget*, bool> {
        QWidget* noted = nullptr;
        int lowest = 1000;
        for (QWidget* w : tabbedChildren(container)) {
            if (auto* box = qobject_cast<ql_textbox*>(w);
                box && box->FirstEditField && (firstEditAlways || changing))
                return {w, true};
            const int tab = tabIndexOf(w);
            if (w->isEnabled() && tab < lowest) {
                lowest = tab;
                noted = w;
            }
        }
        return {noted, false};
    };
    const bool changing = EditMode::isChanging(icMode());
    if (auto* frame = qobject_cast<base_pageframe*>(first)) {
        QWidget* page = frame->currentWidget();
        if (!page)
            return;
        auto [control, firstEdit] = lowestOf(page, true, changing);
        if (control && (firstEdit || !qobject_cast<base_pageframe*>(control)))
            focusControl(control);
        return;
    }
    auto [control, firstEdit] = lowestOf(this, false, changing);
    (void)firstEdit;
    if (control)
        focusControl(control);
}

void de_form::MoveNext()
{
    if (data::WorkArea* primary = selectPrimary()) {
        (void)runStep(QStringLiteral("MoveNext"), [&]() -> Status {
            if (primary->Eof())
                return {};
            if (auto s = primary->Skip(1); !s)
                return s;
            if (primary->Eof()) {
                refreshToolBar();
                return primary->GoBottom();
            }
            refreshToolBar();
            return {};
        });
    }
    Refresh();
}

void de_form::MovePrevious()
{
    if (data::WorkArea* primary = selectPrimary()) {
        (void)runStep(QStringLiteral("MovePrevious"), [&]() -> Status {
            if (primary->Bof())
                return {};
            if (auto s = primary->Skip(-1); !s)
                return s;
            refreshToolBar();
            if (primary->Bof())
                return primary->GoTop();
            return {};
        });
    }
    Refresh();
}

void de_form::MoveTop()
{
    if (data::WorkArea* primary = selectPrimary())
        (void)runStep(QStringLiteral("MoveTop"), [&] { return primary->GoTop(); });
    refreshToolBar();
    Refresh();
}

void de_form::MoveBottom()
{
    if (data::WorkArea* primary = selectPrimary())
        (void)runStep(QStringLiteral("MoveBottom"), [&] { return primary->GoBottom(); });
    refreshToolBar();
    Refresh();
}

void de_form::SetButtons()
{
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    for (QObject* child : children()) {
        if (qobject_cast<QPushButton*>(child)) {
            if (auto* r = dynamic_cast<Refreshable*>(child))
                r->Refresh();
        }
    }
    setUpdatesEnabled(updates);
}

bool de_form::CheckMandatoryItems()
{
    auto failing = [](QWidget* container) -> QWidget* {
        for (QObject* child : container->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && mandatoryAndEmpty(w).value_or(false))
                return w;
        }
        return nullptr;
    };
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        QWidget* found = nullptr;
        base_pageframe* frame = qobject_cast<base_pageframe*>(w);
        if (frame) {
            if (QWidget* page = frame->currentWidget())
                found = failing(page);
        } else if (mandatoryAndEmpty(w).value_or(false)) {
            found = w;
        }
        if (!found)
            continue;
        showStop(QStringLiteral("Sorry, you have omitted some mandatory data!"));
        if (frame)
            frame->setCurrentWidget(found->parentWidget());
        focusControl(found);
        return false;
    }
    return true;
}

void de_form::modeChanged()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* control = dynamic_cast<DataControl*>(w);
        if (control && control->hostForm() == this)
            control->updateFocusPolicy();
    }
}

void de_form::changeEvent(QEvent* e)
{
    data_form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        refreshToolBar();
}

} // namespace tt::fw
