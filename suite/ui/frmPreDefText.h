#pragma once

#include "libs/common/ui/base_searchgrid.h"
#include "libs/common/ui/std_controls.h"
#include "libs/common/ui/std_datacontrols.h"
#include "libs/common/ui/std_de_form.h"
#include "libs/common/ui/std_recordbuttons.h"

namespace tt::suite {

// The pre-defined texts of QLSCommon: listed by description on page 1, edited on page 2,
// added, saved, reverted and deleted by the buttons below the pages. The window returns an
// empty text however it closes.
class frmPreDefText : public fw::std_de_form
{
    Q_OBJECT
public:
    frmPreDefText();

    QString cReturnVal;

    fw::std_pageframe* pfMain = nullptr;
    fw::base_searchgrid* cntSearch = nullptr;
    fw::std_textbox* txtDescript = nullptr;
    fw::std_editbox* edtText = nullptr;
    fw::std_addbutton* Std_addbutton1 = nullptr;
    fw::std_deletebutton* Std_deletebutton1 = nullptr;
    fw::std_savebutton* Std_savebutton1 = nullptr;
    fw::std_revertbutton* Std_revertbutton1 = nullptr;
    fw::std_exitbutton* Std_exitbutton1 = nullptr;

    bool Init(std::optional<int> consoleId) override;
    void SetButtons() override;
    void DeleteData() override;

protected:
    bool Load() override;
    void createControls() override;
    Value UnloadResult() override { return Value(cReturnVal); }
    void modeChanged() override;

private:
    // The list page can be chosen only outside adding and editing.
    void followMode();
    void pageActivated(int page);
    void addText();
    data::WorkArea* texts() const;
};

} // namespace tt::suite
