/*
 * Drives the image import dialog with simulated clicks and keys and checks what comes back through
 * the returned value and the shared ImportedImage. Tests queue the expected file picks and message
 * boxes on the scripted interface before opening the dialog, then act on its controls from a
 * callback that runs while it is shown. The fixture supplies a fixed clock, lookup rows for the
 * types and sub-types, and small sample files with a chosen modification date. Settings and image
 * fields have to be in place before the dialog opens, because opening it already reads and changes
 * some of them.
 */
#include "platform/os/Clock.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SettingsStore.h"
#include "suite/ui/frmImportImage.h"
#include "tests/programs/common/SuiteTestApp.h"
#include "tests/suite/SuiteWindowFixture.h"
#include "tests/support/SaneTestDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

#include <sys/stat.h>

namespace tt::test {
namespace {

using suite::frmImportImage;
using suite::ImportedImage;

// The smallest GIF there is: one pixel (Qt reads GIF but cannot write it).
const QByteArray kOnePixelGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");

class ImportImage : public SuiteWindowFixture
{
protected:
    void SetUp() override
    {
        SuiteWindowFixture::SetUp();
        app = std::make_unique<SuiteTestApp>();
        clock = std::make_unique<os::ScopedClock>(instant);
        // The dialog's type and sub-type boxes are filled from these rows: IMAGETYPE gives the
        // types, and the other categories give the sub-types belonging to them.
        data::WorkArea* lookups = common(QStringLiteral("Lookups"));
        ASSERT_TRUE(lookups);
        // Bitewing has order 2, behind Panoramic, so a test that finds Bitewing selected cannot be
        // passing merely because the first entry was taken.
        const std::vector<std::tuple<const char*, const char*, const char*, int>> rows = {
            {"IMAGETYPE", "X-Ray", "X", 1},      {"IMAGETYPE", "Document", "D", 2},
            {"IMAGETYPE", "Profile", "P", 3},    {"XRAYTYPE", "Bitewing", "BW", 2},
            {"XRAYTYPE", "Panoramic", "PAN", 1}, {"DOCUTYPE", "Letter", "LET", 1},
            {"PROFTYPE", "Smile", "SML", 1}};
        for (const auto& [category, descript, code, order] : rows)
            ASSERT_OK(lookups->insertRow({{QStringLiteral("CATEGORY"), Value(QString::fromLatin1(category))},
                                          {QStringLiteral("DESCRIPT"), Value(QString::fromLatin1(descript))},
                                          {QStringLiteral("RETURNVAL"), Value(QString::fromLatin1(code))},
                                          {QStringLiteral("ORDER"), Value(double(order))}}));
        // IMAGES exists from the start because it is the folder handed to the dialog, whereas
        // PICTURES is made by makeFile when first needed.
        ASSERT_TRUE(QDir().mkpath(imageFolder()));
        // Closes the work areas opened for seeding, so a test body does not begin with Lookups
        // still open in this session.
        session->closeAll();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the clock goes before the application object, and the
        // base fixture last. Resetting a pointer that is already empty does nothing, which matters
        // for the test that drops app itself.
        clock.reset();
        app.reset();
        SuiteWindowFixture::TearDown();
    }

    QString imageFolder() const { return folder.file(QStringLiteral("IMAGES")); }
    QString pictures() const { return folder.file(QStringLiteral("PICTURES")); }

    // A file of that type in PICTURES/, last written on that day.
    QString makeFile(const QString& name, QDate written = QDate(2025, 6, 1))
    {
        QDir().mkpath(pictures());
        const QString path = QDir(pictures()).filePath(name);
        // Lowering the suffix picks the right branch for names such as b.JPEG or g.PDF, while the
        // file on disk keeps the case it was given.
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == u"gif") {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(kOnePixelGif);
        } else if (suffix == u"pdf") {
            // A header and an end marker with no page: enough for a file to be picked by its
            // suffix, not something to draw.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("%PDF-1.4\n%%EOF\n");
        } else {
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            // Maps the long suffixes to short format names: b.JPEG gives the suffix jpeg and is
            // saved as JPG, d.TIFF as TIF, while a.jpg passes straight through as jpg.
            const QByteArray format = suffix == u"jpeg"   ? "JPG"
                                      : suffix == u"tiff" ? "TIF"
                                                          : suffix.toLatin1();
            EXPECT_TRUE(image.save(path, format.constData())) << name.toStdString();
        }
        // The date is set last, once the writers above have closed the file, since a later write
        // would stamp it with the present time. ReadWrite keeps the contents, where plain
        // WriteOnly would truncate them.
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(written, QTime(10, 0)), QFileDevice::FileModificationTime);
        return path;
    }

    // Opens the dialog; the keys run once it is shown.
    Value openDialog(std::shared_ptr<ImportedImage> image, std::function<void(frmImportImage&)> keys)
    {
        // The callback must be registered first because openModal returns only after the dialog
        // has closed. For the same reason keys has to end with something that closes it: an
        // accepted import, Cancel or Escape. Locals that keys captures by reference are still
        // alive when it runs.
        whenShown<frmImportImage>(std::move(keys));
        return fw::base_form::openModal<frmImportImage>(nullptr, 5, QStringLiteral("SMITH, ANN"),
                                                        imageFolder(), std::move(image));
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // Stands in for today, 4 March 2026. It is declared before clock, so it is built earlier and
    // destroyed later than the ScopedClock made from it.
    os::InstantClock instant{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
    std::unique_ptr<os::ScopedClock> clock;
    std::unique_ptr<SuiteTestApp> app;
};

TEST_F(ImportImage, EveryTypeIsPickedAndOnlyPicturesArePreviewed)
{
    // Mixed upper and lower case suffixes show that recognising a type does not depend on case.
    const char* names[] = {"a.jpg", "b.JPEG", "c.tif", "d.TIFF", "e.bmp", "f.gif", "g.PDF", "h.pdf"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString path = makeFile(QString::fromLatin1(name));
        ui->expectPickOpenFile(path).text(QStringLiteral("Select Image to Import"));
        auto image = std::make_shared<ImportedImage>();
        bool previewed = false;
        const Value result = openDialog(image, [&](frmImportImage& w) {
            click(w.cmdGetFile);
            // Read inside the callback because the preview belongs to the dialog and cannot be
            // asked once openModal has returned.
            previewed = w.imgPreview->pixmap().isNull() == false;
            // The box shows the path in capitals, but cFileName below must hold the path as
            // picked, or the file would not be found on a case-sensitive file system.
            EXPECT_EQ(w.txtImageFile->text(), path.toUpper());
            EXPECT_EQ(w.txtDescription->text(), QString::fromLatin1(name).toUpper());
            EXPECT_TRUE(w.cmdImport->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), w.cboImageType);
            click(w.cmdImport);
        });
        // Expected to be false just for g.PDF and h.pdf; the six picture files must each give a
        // pixmap.
        EXPECT_EQ(previewed, !suite::isPdfFile(path));
        ASSERT_TRUE(result.isObject());
        EXPECT_EQ(image->cFileName, path);
        // The box was empty: the file's date without a question.
        EXPECT_EQ(image->dVisit, QDate(2025, 6, 1));
    }
    // The eight picks go through the same button, so the labels and filters are checked on the
    // first recorded call alone.
    const auto pick = ui->calls(ui::ScriptedUserInterface::Kind::PickOpenFile).first();
    EXPECT_EQ(pick.fileNameLabel, QStringLiteral("Image to Import:"));
    EXPECT_EQ(pick.acceptLabel, QStringLiteral("Select Image"));
    EXPECT_EQ(pick.filters, suite::importFileFilters());
}

// Opening the dialog changes the shared object before the user does anything: dVisit becomes the
// clock's date and iOriginalImageId takes over the 42 of iImageId. Both stay changed after a
// cancel, so a caller has to go by the returned null and not by the object.
TEST_F(ImportImage, OpeningDatesTheObjectAndCancelReturnsNothing)
{
    auto image = std::make_shared<ImportedImage>();
    image->iImageId = 42;
    image->cDescription = QStringLiteral("lower case");
    QString box, description;
    // The working directory is compared while the dialog is open as well as afterwards, so a
    // change that was put back on closing would also be caught.
    const QString before = QDir::currentPath();
    QString during;
    const Value result = openDialog(image, [&](frmImportImage& w) {
        box = w.txtDateTaken->text();
        description = w.txtDescription->text();
        during = QDir::currentPath();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Import Image for Patient: SMITH, ANN"));
        EXPECT_FALSE(w.cmdImport->isEnabled());
        press(Qt::Key_Escape);
    });
    EXPECT_TRUE(result.isNull());
    // The date box stays empty although dVisit has been set. That empty box is what lets a first
    // pick fill in the file's date without a question.
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(description, QStringLiteral("LOWER CASE"));
    EXPECT_EQ(image->dVisit, QDate(2026, 3, 4));
    EXPECT_EQ(image->iOriginalImageId, 42);
    EXPECT_EQ(during, before);
    EXPECT_EQ(QDir::currentPath(), before);
}

// Five picks in one dialog. The first fills the empty date box, the second is answered No and
// keeps that date, the third is answered Yes and replaces it. The fourth is cancelled and the
// fifth names a file that does not exist; both must clear the earlier choice.
TEST_F(ImportImage, ASecondPickAsksAboutItsDateAndACancelledPickEmptiesThePick)
{
    const QString first = makeFile(QStringLiteral("one.jpg"), QDate(2025, 1, 10));
    const QString second = makeFile(QStringLiteral("two.jpg"), QDate(2025, 2, 20));
    const QString third = makeFile(QStringLiteral("three.jpg"), QDate(2025, 3, 30));
    const QString question = QStringLiteral("Would you like to use the image date as the visit date?");
    // Expectations are queued in the order the dialog will ask. This one relies on no
    // IMAGE_IMPORT_PATH being stored yet, so the pick starts in the image folder.
    ui->expectPickOpenFile(first).path(imageFolder());
    // The next picks start in the folder of the last one.
    ui->expectPickOpenFile(second).path(pictures() + u'/');
    ui->expectMessageBox(ui::kAnswerNo).text(question).title(QStringLiteral("TavrelDent Dental Alert!"));
    ui->expectPickOpenFile(third);
    ui->expectMessageBox(ui::kAnswerYes).text(question);
    // An empty path plays the part of a cancelled file dialog.
    ui->expectPickOpenFile({});
    ui->expectPickOpenFile(pictures() + QStringLiteral("/missing.jpg"));
    std::vector<QString> dates;
    openDialog(std::make_shared<ImportedImage>(), [&](frmImportImage& w) {
        for (int i = 0; i < 3; ++i) {
            click(w.cmdGetFile);
            dates.push_back(w.txtDateTaken->text());
        }
        // The remembered folder ends in a slash, the same form in which the second pick expects
        // its starting path.
        EXPECT_EQ(GetUserSetting(QStringLiteral("IMAGE_IMPORT_PATH")), pictures() + u'/');
        for (int i = 0; i < 2; ++i) {
            click(w.cmdGetFile);
            EXPECT_TRUE(w.txtImageFile->text().isEmpty());
            EXPECT_FALSE(w.cmdImport->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), w.txtImageFile);
        }
        click(w.cmdCancel);
    });
    // One date per successful pick: 01/10/2025 is repeated because of the No, and the Yes then
    // brings in 03/30/2025.
    EXPECT_EQ(dates, (std::vector<QString>{QStringLiteral("01/10/2025"), QStringLiteral("01/10/2025"),
                                           QStringLiteral("03/30/2025")}));
}

TEST_F(ImportImage, TheCmsEditionAlwaysStartsInTheDefaultImageFolder)
{
    // With this application name the stored path must be ignored: the setting points to PICTURES,
    // yet the pick is expected to start in IMAGES. Without a stored path the test would prove
    // nothing.
    app->appName = QStringLiteral("TLCMS");
    SetUserSetting(QStringLiteral("IMAGE_IMPORT_PATH"), Value(pictures() + u'/'));
    ui->expectPickOpenFile({}).path(imageFolder());
    openDialog(std::make_shared<ImportedImage>(), [&](frmImportImage& w) {
        click(w.cmdGetFile);
        click(w.cmdCancel);
    });
}

// Covers the practice defaults, the refusal to import without a date, and a change of type. The
// image arrives as X with sub-type PAN, but the configured BW has to win, so Bitewing is shown.
TEST_F(ImportImage, AnXRayTakesThePracticesDefaultSubTypeAndImportNeedsADate)
{
    ASSERT_TRUE(
        SetPracticeConfiguration(*session, QStringLiteral("DEFAULT_XRAY_TYPE"), QStringLiteral("BW")));
    ASSERT_TRUE(
        SetPracticeConfiguration(*session, QStringLiteral("DEFAULT_DELETE_IMAGE"), QStringLiteral("Y")));
    session->closeAll();
    const QString file = makeFile(QStringLiteral("x.bmp"));
    auto image = std::make_shared<ImportedImage>();
    image->cImageType = QStringLiteral("X");
    image->cImageSubType = QStringLiteral("PAN");
    ui->expectPickOpenFile(file);
    ui->expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral("Sorry, you must first enter the date taken information!"))
        .style(ui::kButtonsOk + ui::kIconStop);
    QString subType, category;
    const Value result = openDialog(image, [&](frmImportImage& w) {
        subType = w.cboSubType->currentText();
        EXPECT_TRUE(w.chkDeleteOriginal->isChecked());
        click(w.cmdGetFile);
        // The pick has just filled in the file's date, so it must be cleared to reach the refusal.
        // The dialog then stays open with the focus on the date box, and the typing below goes on
        // from there.
        w.txtDateTaken->clear();
        click(w.cmdImport);
        EXPECT_EQ(QApplication::focusWidget(), w.txtDateTaken);
        QTest::keyClicks(w.txtDateTaken, QStringLiteral("12/24/2025"));
        // A document: its sub-types replace the x-ray ones.
        w.cboImageType->setFocus();
        // One step down from X-Ray, order 1, lands on Document, order 2. Its single sub-type is
        // why LET is expected without choosing it.
        press(Qt::Key_Down);
        category = w.subTypeCategory();
        click(w.opgOrientation->Buttons(2));
        w.edtNotes->setFocus();
        QTest::keyClicks(w.edtNotes, QStringLiteral("upper left"));
        click(w.cmdImport);
    });
    EXPECT_EQ(subType, QStringLiteral("Bitewing"));
    EXPECT_EQ(category, QStringLiteral("DOCUTYPE"));
    ASSERT_TRUE(result.isObject());
    EXPECT_EQ(image->cImageType, QStringLiteral("D"));
    EXPECT_EQ(image->cImageSubType, QStringLiteral("LET"));
    EXPECT_EQ(image->dVisit, QDate(2025, 12, 24));
    EXPECT_EQ(image->cOrientation, QStringLiteral("L"));
    EXPECT_EQ(image->mNotes, QStringLiteral("upper left"));
    // The tick was not touched in the callback; it comes from DEFAULT_DELETE_IMAGE being Y.
    EXPECT_TRUE(image->lDeleteOriginal);
}

TEST_F(ImportImage, AScanComesFromTheFirstScannerIntoAnOwnerOnlyFile)
{
    // Has to live until the dialog has closed, since the scan is started from inside it.
    SaneTestDevice sane({QStringLiteral("test-picture \"Color pattern\"")});
    QString shown;
    bool deleteTicked = false;
    openDialog(std::make_shared<ImportedImage>(), [&](frmImportImage& w) {
        click(w.cmdScan);
        // The visible text is in capitals, so the real path is taken from the property for the
        // file checks below.
        shown = w.txtImageFile->property("chosenPath").toString();
        deleteTicked = w.chkDeleteOriginal->isChecked();
        EXPECT_TRUE(w.cmdImport->isEnabled());
        EXPECT_FALSE(w.imgPreview->pixmap().isNull());
        click(w.cmdCancel);
    });
    ASSERT_FALSE(shown.isEmpty());
    const QFileInfo scan(shown);
    EXPECT_EQ(QDir(scan.absolutePath()), QDir(QDir::tempPath()));
    // Nine capitals or digits between TEMP_ and .JPG.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^TEMP_[A-Z0-9]{9}\\.JPG$")).match(scan.fileName()).hasMatch());
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(shown).constData(), &st), 0);
    // Masking with 0777 leaves the permission bits: read and write for the owner, nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QImage(shown).size(), SaneTestDevice::scanimage().size());
    EXPECT_TRUE(deleteTicked);
    // Cancelling leaves the scanned file on disk, as the checks above need, so the test removes it
    // itself.
    QFile::remove(shown);
}

TEST_F(ImportImage, NoScannerEmptiesThePickAndNoApplicationRefusesTheDialog)
{
    const auto noScanner = SaneTestDevice::none();
    const QString file = makeFile(QStringLiteral("a.jpg"));
    ui->expectPickOpenFile(file);
    openDialog(std::make_shared<ImportedImage>(), [&](frmImportImage& w) {
        // A successful pick comes first so that there is something to lose: the failed scan must
        // clear it and disable the import again.
        click(w.cmdGetFile);
        click(w.cmdScan);
        EXPECT_TRUE(w.txtImageFile->text().isEmpty());
        EXPECT_FALSE(w.cmdImport->isEnabled());
        click(w.cmdCancel);
    });

    // Without the application object openModal must return null at once. No callback is registered
    // here, so a dialog that did appear would have nothing to close it.
    app.reset();
    EXPECT_TRUE(fw::base_form::openModal<frmImportImage>(nullptr, 5, QString(), imageFolder(),
                                                         std::make_shared<ImportedImage>())
                    .isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace tt::test
