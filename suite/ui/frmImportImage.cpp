/*
 * Gathers what is needed to file one picture or document and hands it back in a shared
 * ImportedImage. Init copies the object's values into the form; a pick from disk or a scan then
 * goes through showPick, which sets the path and enables Import. importClicked insists on a date,
 * SaveImageInfo writes the controls back into the object, and UnloadResult returns it only when
 * lReturn was set there. The type list drives the sub-type list by way of m_subTypeCategory.
 */
#include "suite/ui/frmImportImage.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/ui/MessageStyle.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/AppObject.h"
#include "programs/common/MessageProcs.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRadioButton>
#include <QTimer>

namespace tt::suite {

namespace {

constexpr auto kDateFormat = "MM/dd/yyyy";
constexpr int kDateQuestionStyle = ui::kButtonsYesNo + ui::kIconQuestion;

// Absent and invalid dates both give an empty text, which leaves the date box blank; 5 March 2024
// gives 03/05/2024.
QString dateText(const std::optional<QDate>& date)
{
    return date && date->isValid() ? date->toString(QString::fromLatin1(kDateFormat)) : QString();
}

// The label belongs to its Qt parent, so createControls can ignore the returned pointer.
fw::ql_label* label(QWidget* parent, const QString& text, QRect where)
{
    auto* l = new fw::ql_label(parent);
    l->setText(text);
    l->setGeometry(where);
    return l;
}

} // namespace

// The image object is shared, not copied, so fields written here are seen by its other holders.
frmImportImage::frmImportImage(QString patientName, QString defaultImagePath,
                               std::shared_ptr<ImportedImage> image)
    : oImage(std::move(image)), cDefaultImagePath(std::move(defaultImagePath)),
      m_patientName(std::move(patientName))
{
    setObjectName(QStringLiteral("frmImportImage"));
    DataSession = DataSessionKind::Private;
}

bool frmImportImage::Load()
{
    // Its titles and its folder rules are the suite product's.
    if (!goApp() || !oImage)
        return false;
    // From here on oImage is known to be set, which is why Init and SaveImageInfo use it without a
    // test.
    return runStep(QStringLiteral("Load"), [this] { return OpenCommon(dataSession()); }).has_value();
}

void frmImportImage::createControls()
{
    setGeometry(100, 100, 560, 470);
    label(this, QStringLiteral("Image to Import:"), QRect(8, 10, 110, 22));
    txtImageFile = new fw::ql_textbox(this);
    txtImageFile->setObjectName(QStringLiteral("txtImageFile"));
    txtImageFile->setGeometry(120, 10, 390, 22);
    // Read-only, so a path gets in only through showPick, which keeps the exact path beside the
    // displayed one.
    txtImageFile->setReadOnly(true);
    cmdGetFile = new fw::ql_commandbutton(this);
    cmdGetFile->setObjectName(QStringLiteral("cmdGetFile"));
    cmdGetFile->setText(QStringLiteral("..."));
    cmdGetFile->setToolTip(QStringLiteral("Click to select Image from Disk"));
    cmdGetFile->setGeometry(516, 10, 36, 22);

    imgPreview = new fw::ql_image(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setGeometry(8, 40, 200, 200);
    imgPreview->setAlignment(Qt::AlignCenter);

    label(this, QStringLiteral("Image Type:"), QRect(220, 40, 90, 22));
    cboImageType = new fw::ql_combobox(this);
    cboImageType->setObjectName(QStringLiteral("cboImageType"));
    cboImageType->setGeometry(310, 40, 240, 22);
    label(this, QStringLiteral("Sub-Type:"), QRect(220, 68, 90, 22));
    cboSubType = new fw::ql_combobox(this);
    cboSubType->setObjectName(QStringLiteral("cboSubType"));
    cboSubType->setGeometry(310, 68, 240, 22);
    label(this, QStringLiteral("Description:"), QRect(220, 96, 90, 22));
    txtDescription = new fw::ql_textbox(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setGeometry(310, 96, 240, 22);
    // The same 80 characters to which GetImageFileName cuts a file name.
    txtDescription->setMaxLength(80);
    label(this, QStringLiteral("Date Taken:"), QRect(220, 124, 90, 22));
    txtDateTaken = new fw::ql_textbox(this);
    txtDateTaken->setObjectName(QStringLiteral("txtDateTaken"));
    txtDateTaken->setGeometry(310, 124, 100, 22);
    // Ten characters are just the length of MM/dd/yyyy.
    txtDateTaken->setMaxLength(10);

    label(this, QStringLiteral("Orientation:"), QRect(220, 152, 90, 22));
    opgOrientation = new fw::ql_optiongroup(this);
    opgOrientation->setObjectName(QStringLiteral("opgOrientation"));
    opgOrientation->setGeometry(310, 152, 240, 52);
    opgOrientation->setButtonCount(2);
    opgOrientation->Buttons(1)->setText(QStringLiteral("Portrait"));
    opgOrientation->Buttons(2)->setText(QStringLiteral("Landscape"));
    // Option values count from 1: 1 is Portrait and 2 is Landscape, which SaveImageInfo turns into
    // P and L.
    opgOrientation->setValue(1);

    chkDeleteOriginal = new fw::ql_checkbox(this);
    chkDeleteOriginal->setObjectName(QStringLiteral("chkDeleteOriginal"));
    chkDeleteOriginal->setText(QStringLiteral("Delete Original Image"));
    chkDeleteOriginal->setGeometry(310, 212, 240, 22);

    label(this, QStringLiteral("Notes:"), QRect(8, 250, 90, 22));
    edtNotes = new fw::ql_editbox(this);
    edtNotes->setObjectName(QStringLiteral("edtNotes"));
    edtNotes->setGeometry(8, 274, 544, 140);

    cmdScan = new fw::ql_commandbutton(this);
    cmdScan->setObjectName(QStringLiteral("cmdScan"));
    cmdScan->setText(QStringLiteral("&Scan"));
    cmdScan->setGeometry(8, 430, 90, 28);
    cmdImport = new fw::ql_commandbutton(this);
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdImport->setText(QStringLiteral("&Import"));
    cmdImport->setGeometry(364, 430, 90, 28);
    // Off until there is a file. Only showPick turns it on, and importClicked relies on that,
    // since it does not test the path itself.
    cmdImport->setEnabled(false);
    cmdCancel = new fw::ql_commandbutton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setText(QStringLiteral("&Cancel"));
    cmdCancel->setProperty("Cancel", true);
    cmdCancel->setGeometry(462, 430, 90, 28);

    // The order is chained pair by pair, so a new control has to be linked in between its two
    // neighbours.
    setTabOrder(txtImageFile, cmdGetFile);
    setTabOrder(cmdGetFile, cboImageType);
    setTabOrder(cboImageType, cboSubType);
    setTabOrder(cboSubType, txtDescription);
    setTabOrder(txtDescription, txtDateTaken);
    setTabOrder(txtDateTaken, opgOrientation);
    setTabOrder(opgOrientation, chkDeleteOriginal);
    setTabOrder(chkDeleteOriginal, edtNotes);
    setTabOrder(edtNotes, cmdScan);
    setTabOrder(cmdScan, cmdImport);
    setTabOrder(cmdImport, cmdCancel);

    connect(cmdGetFile, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { GetImageFileName(); }));
    connect(cmdScan, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { AcquireImage(); }));
    connect(cmdImport, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { importClicked(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { Release(); }));
    // activated is sent for a choice made by the user and not for changes made in code, so filling
    // the lists does not set off imageTypeChanged.
    connect(cboImageType, &QComboBox::activated, this,
            fw::guardedInWindow(this, QStringLiteral("InteractiveChange"), [this] { imageTypeChanged(); }));
}

bool frmImportImage::Init(std::optional<int> consoleId)
{
    if (!std_ql_form::Init(consoleId))
        return false;
    cCurrentDefaultPath = QDir::currentPath();

    cDescription = oImage->cDescription;
    mNotes = oImage->mNotes;
    // Copied before the object may be given a date below; done the other way round, an undated
    // image would show a date in the box.
    dVisit = oImage->dVisit;
    // The object dates itself today; the box stays empty until a file dates it.
    if (!oImage->dVisit || !oImage->dVisit->isValid())
        oImage->dVisit = os::clock().today();
    cImageType = oImage->cImageType.trimmed();
    cImageSubType = oImage->cImageSubType.trimmed();
    // Keeps the id the object arrived with in a field of its own.
    oImage->iOriginalImageId = oImage->iImageId;

    txtDescription->setText(cDescription.toUpper());
    edtNotes->setPlainText(mNotes);
    txtDateTaken->setText(dateText(dVisit));

    fillList(cboImageType, QStringLiteral("IMAGETYPE"), QStringLiteral("CRSIMAGETYPES"));
    selectCode(cboImageType, cImageType);
    m_subTypeCategory = suite::subTypeCategory(cImageType, QStringLiteral("PROFTYPE"));
    SetImageSubTypes();
    selectCode(cboSubType, cImageSubType);
    imageTypeChanged();

    setWindowTitle(QStringLiteral("Import Image for Patient: ") + m_patientName);
    // Only the exact value Y ticks the box.
    chkDeleteOriginal->setChecked(
        GetPracticeConfiguration(dataSession(), QStringLiteral("DEFAULT_DELETE_IMAGE")) == u"Y");
    // Deferred until Init has returned; with the text box as context, the call is dropped if the
    // box is destroyed first.
    QTimer::singleShot(0, txtImageFile, [this] { txtImageFile->setFocus(); });
    return true;
}

// Refills a list from one Lookups category: the description is the visible text, and the trimmed
// RETURNVAL is the item data that selectCode and chosenCode work with. The list is cleared before
// the query, so a failed query leaves it empty.
void frmImportImage::fillList(fw::ql_combobox* list, const QString& category, const QString& cursor)
{
    list->clear();
    // ORDER is an SQL keyword, so the column of that name has to stay in quotes; the category is
    // passed as a parameter.
    auto rows = runStep(QStringLiteral("SetImageSubTypes"), [&] {
        return data::SelectIntoCursor(
            dataSession(),
            QStringLiteral("SELECT DESCRIPT, RETURNVAL FROM Lookups WHERE CATEGORY = ? ORDER BY \"ORDER\""),
            {Value(category)}, cursor);
    });
    if (!rows)
        return;
    data::WorkArea* area = *rows;
    // Eof is tested before the first read, so a category without rows adds nothing.
    for ((void)area->GoTop(); !area->Eof(); (void)area->Skip())
        list->addItem(area->Field(QStringLiteral("DESCRIPT")).text(),
                      area->Field(QStringLiteral("RETURNVAL")).text().trimmed());
}

// findData gives -1 for a code that is not in the list, and setCurrentIndex(-1) then leaves
// nothing chosen.
void frmImportImage::selectCode(fw::ql_combobox* list, const QString& code)
{
    list->setCurrentIndex(list->findData(code));
}

// With nothing chosen the item data is an invalid QVariant, which reads as an empty string.
QString frmImportImage::chosenCode(const fw::ql_combobox* list)
{
    return list->currentData().toString();
}

// Fills from m_subTypeCategory, so that has to be set first, as imageTypeChanged does. For type
// code X the practice's default sub-type is then selected, unless that setting is empty.
void frmImportImage::SetImageSubTypes()
{
    fillList(cboSubType, m_subTypeCategory, QStringLiteral("CRSIMAGESUBTYPES"));
    if (chosenCode(cboImageType) == u"X") {
        const QString xrayType = GetPracticeConfiguration(dataSession(), QStringLiteral("DEFAULT_XRAY_TYPE"));
        if (!xrayType.isEmpty())
            selectCode(cboSubType, xrayType);
    }
}

void frmImportImage::imageTypeChanged()
{
    m_subTypeCategory = suite::subTypeCategory(chosenCode(cboImageType), m_subTypeCategory);
    SetImageSubTypes();
}

// Reads the trimmed text by the same pattern that dateText writes. An impossible day such as
// 02/30/2024 gives none, just as an empty box does.
std::optional<QDate> frmImportImage::dateTaken() const
{
    const QDate date = QDate::fromString(txtDateTaken->text().trimmed(), QString::fromLatin1(kDateFormat));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The one place that sets or empties the pick, which keeps the preview, the path box and the
// Import button in step.
void frmImportImage::showPick(const QString& path, bool picture)
{
    // Cleared first, so a PDF or an unreadable picture does not leave the previous preview beside
    // a new path.
    imgPreview->clear();
    if (path.isEmpty()) {
        txtImageFile->clear();
        txtImageFile->setFocus();
        cmdImport->setEnabled(false);
        return;
    }
    if (picture) {
        QImageReader reader(path);
        // Applies the rotation noted in the file's metadata, so a photo taken sideways is
        // previewed upright.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // A failed read leaves the preview blank, yet the file can still be imported. Scaling
        // keeps the proportions within 200 by 200: 800 by 600 becomes 200 by 150.
        if (!image.isNull())
            imgPreview->setPixmap(QPixmap::fromImage(
                image.scaled(imgPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    txtImageFile->setText(path.toUpper());
    // The upper-case text in the box may not name the file where case matters, so the exact path
    // is kept here for SaveImageInfo.
    txtImageFile->setProperty("chosenPath", path);
    cboImageType->setFocus();
    cmdImport->setEnabled(true);
}

void frmImportImage::GetImageFileName()
{
    const QString start = importStartFolder(
        IsTavrelLedgerCMS(), GetUserSetting(QStringLiteral("IMAGE_IMPORT_PATH")), cDefaultImagePath);
    const QString file = ui::current().pickOpenFile(
        {QStringLiteral("Select Image to Import"), QStringLiteral("Image to Import:"),
         QStringLiteral("Select Image"), start, importFileFilters()});
    const QFileInfo info(file);
    // No name, or one that is not an existing file, also drops an earlier pick.
    if (file.isEmpty() || !info.isFile()) {
        showPick({}, false);
        return;
    }
    // The path is made absolute, so it does not depend on the current folder later. A PDF is
    // passed as no picture and gets no preview.
    showPick(info.absoluteFilePath(), !isPdfFile(file));
    txtDescription->setText(info.fileName().toUpper().left(80));

    // The file's last-modified day is the proposed date. A blank box takes it without asking, and
    // an equal date is left alone. Text that is not a date makes inBox none, which also differs
    // from written, so it brings up the question too.
    const QDate written = info.lastModified().date();
    const std::optional<QDate> inBox = dateTaken();
    if (txtDateTaken->text().trimmed().isEmpty())
        txtDateTaken->setText(dateText(written));
    else if (inBox != written &&
             ui::current().messageBox(
                 QStringLiteral("Would you like to use the image date as the visit date?"),
                 kDateQuestionStyle, suiteAlertTitle()) == ui::kAnswerYes)
        txtDateTaken->setText(dateText(written));
    // Reached only with a valid pick, so an abandoned one leaves the remembered folder as it was;
    // importStartFolder gets this value next time.
    SetUserSetting(QStringLiteral("IMAGE_IMPORT_PATH"),
                   Value(rememberedImportFolder(info.absoluteFilePath())));
}

void frmImportImage::AcquireImage()
{
    const QString folder = QDir::tempPath();
    const QString name = scanFileName();
    // Disabled while the device works, so the button cannot start a second scan in the meantime.
    cmdScan->setEnabled(false);
    // Saving is tried only after the device has delivered a picture; failure of either step
    // empties the pick.
    const bool scanned =
        oImageHandler.GetImageFromTwainDevice() && oImageHandler.SaveAcquiredImage(name, folder);
    cmdScan->setEnabled(true);
    if (!scanned) {
        showPick({}, false);
        return;
    }
    showPick(QDir(folder).filePath(name), true);
    txtDescription->clear();
    // The scan is a file in the temporary folder, so deleting the original is preset; the user can
    // still untick it.
    chkDeleteOriginal->setChecked(true);
}

void frmImportImage::importClicked()
{
    // The dialog stays open with the focus in the date box, and nothing has been written to the
    // object yet.
    if (!dateTaken()) {
        ui::current().messageBox(QStringLiteral("Sorry, you must first enter the date taken information!"),
                                 ui::kButtonsOk + ui::kIconStop, suiteAlertTitle());
        txtDateTaken->setFocus();
        return;
    }
    SaveImageInfo();
}

void frmImportImage::SaveImageInfo()
{
    oImage->cImageType = chosenCode(cboImageType);
    oImage->cImageSubType = chosenCode(cboSubType);
    oImage->cDescription = txtDescription->text().toUpper();
    oImage->mNotes = edtNotes->toPlainText();
    oImage->dVisit = dateTaken();
    // Takes the path as picked, not the upper-case text on display.
    oImage->cFileName = txtImageFile->property("chosenPath").toString();
    oImage->lDeleteOriginal = chkDeleteOriginal->isChecked();
    oImage->cOrientation = opgOrientation->Value() == 2 ? QStringLiteral("L") : QStringLiteral("P");
    // Must be set before Release, because UnloadResult reads it to decide what the opener gets.
    lReturn = true;
    Release();
}

// Cancel releases the form with lReturn still false, so the opener gets an empty value instead of
// the object.
Value frmImportImage::UnloadResult()
{
    return lReturn ? Value::object(oImage) : Value();
}

} // namespace tt::suite
