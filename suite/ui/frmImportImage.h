#pragma once

#include "libs/common/ui/ql_checkbox.h"
#include "libs/common/ui/ql_combobox.h"
#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_editbox.h"
#include "libs/common/ui/ql_image.h"
#include "libs/common/ui/ql_label.h"
#include "libs/common/ui/ql_optiongroup.h"
#include "libs/common/ui/ql_textbox.h"
#include "libs/common/ui/std_ql_form.h"
#include "suite/ImageImport.h"
#include "suite/cmsimagehandler.h"

#include <memory>

namespace tt::suite {

// The modal dialog that brings one picture or document into a patient's image record: a
// file picked (or scanned), classified, described, dated and oriented. It fills the image
// object it was given and returns it on Import, or null; it keeps no file and writes no row.
// It needs a suite product's application object and refuses to open without one. The
// program's current folder is never changed: the picker is given its start folder.
class frmImportImage : public fw::std_ql_form
{
    Q_OBJECT
public:
    frmImportImage(QString patientName, QString defaultImagePath, std::shared_ptr<ImportedImage> image);

    std::shared_ptr<ImportedImage> oImage;
    bool lReturn = false;
    QString cDefaultImagePath;
    QString cCurrentDefaultPath;
    QString cImageType;
    QString cImageSubType;
    QString cDescription;
    QString mNotes;
    std::optional<QDate> dVisit;
    QString icMode = QStringLiteral("VIEW");
    bool ilPassive = true;
    cmsimagehandler oImageHandler;

    fw::ql_textbox* txtImageFile = nullptr;
    fw::ql_commandbutton* cmdGetFile = nullptr;
    fw::ql_image* imgPreview = nullptr;
    fw::ql_combobox* cboImageType = nullptr;
    fw::ql_combobox* cboSubType = nullptr;
    fw::ql_textbox* txtDescription = nullptr;
    fw::ql_editbox* edtNotes = nullptr;
    fw::ql_textbox* txtDateTaken = nullptr;
    fw::ql_optiongroup* opgOrientation = nullptr;
    fw::ql_checkbox* chkDeleteOriginal = nullptr;
    fw::ql_commandbutton* cmdScan = nullptr;
    fw::ql_commandbutton* cmdImport = nullptr;
    fw::ql_commandbutton* cmdCancel = nullptr;

    bool Init(std::optional<int> consoleId) override;
    void GetImageFileName();
    void SaveImageInfo();
    void SetImageSubTypes();
    void AcquireImage();

    // The Lookups category the sub-type list shows.
    QString subTypeCategory() const { return m_subTypeCategory; }
    // The date in the date box; none when it is empty or not a date.
    std::optional<QDate> dateTaken() const;

protected:
    bool Load() override;
    void createControls() override;
    Value UnloadResult() override;

private:
    void imageTypeChanged();
    void importClicked();
    // Shows the picked file; an empty path empties the pick.
    void showPick(const QString& path, bool picture);
    void fillList(fw::ql_combobox* list, const QString& category, const QString& cursor);
    static void selectCode(fw::ql_combobox* list, const QString& code);
    static QString chosenCode(const fw::ql_combobox* list);

    QString m_patientName;
    QString m_subTypeCategory;
};

} // namespace tt::suite
