#pragma once

#include "libs/common/DataEntry.h"
#include "libs/common/ui/EditModeHost.h"
#include "libs/common/ui/data_form.h"

#include <vector>

class QObject;

namespace tt {
class ToolBarObject;
}

namespace tt::fw {

// The data-entry window. It edits the buffered tables of its data session in the edit modes
// ("VIEW", "DEFAULT", "ADD", "EDIT"): adds a blank record to its primary table, saves every
// buffered table in one transaction (refused while a mandatory box is empty; a table another
// workstation changed fails the save and is named), cancels, moves through the primary
// table, and focuses its first field.
//
// Closing while editing asks "Would you like to SAVE your changes?" (default Yes, 30 s)
// before anything of the close runs, whatever closes it; a Yes whose save fails keeps the
// window open. It asks also while a buffered table of the session holds pending changes.
class de_form : public data_form, public EditModeHost
{
    Q_OBJECT
public:
    explicit de_form(QWidget* parent = nullptr);
    ~de_form() override;

    bool ilPassive = true;                          // data controls stay enabled in every mode
    std::vector<DataEntry::TableSnapshot> iaTables; // the add snapshot
    QString icFailedAliasName;                      // the table whose commit failed in the last failed save
    bool ilForceUpdate = false;                     // commits overwrite other users' changes
    bool ilCreateDEToolBar = false;
    ToolBarObject* ioDataToolBar = nullptr;

    void AddData();
    void EditData();
    void CancelData();
    bool SaveData();
    // Asks the save question when editing or when changes are pending; false when the
    // answer was Yes and the save failed.
    bool CheckModeBeforeClose();
    void SkipRecord(int count);
    // Deletes the current record of the primary table; a window that deletes supplies it.
    virtual void DeleteData() {}
    bool WriteBuffer();
    void SetFirstControl();
    void MoveNext();
    void MovePrevious();
    void MoveTop();
    void MoveBottom();
    void SetButtons() override;
    bool CheckMandatoryItems();
    virtual void GetOptions(QObject* collection) { (void)collection; }

    bool Init(std::optional<int> consoleId) override;
    bool isDataEntryWindow() const override { return true; }
    void setDataToolBar(ToolBarObject* toolbar) override { ioDataToolBar = toolbar; }
    std::optional<bool> declaredPassive() const override { return ilPassive; }

    // True while a buffered table of the window's session holds pending changes.
    bool hasPendingChanges() const;

protected:
    // Inside the save's transaction, just before a buffered table is written; a window that
    // must make good the keys of its new rows does it here.
    virtual void beforeTableUpdate(data::WorkArea& area) { (void)area; }
    void Destroy() override;
    bool AllowClose() override;
    void modeChanged() override;
    void changeEvent(QEvent* e) override;

    // The primary table's work area, selected; null when it is not open.
    data::WorkArea* selectPrimary();
    void refreshToolBar();
    void clearStatusLine();

private:
    bool m_askedBeforeClose = false;
};

} // namespace tt::fw
