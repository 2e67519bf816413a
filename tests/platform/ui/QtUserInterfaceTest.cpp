#include "platform/ui/widgets/QtUserInterface.h"

#include "TextPagesJob.h"

#include "platform/ui/OpenWindows.h"
#include "platform/ui/widgets/TextEditorDialog.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PdfText.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tt::ui {
namespace {

using namespace std::chrono_literals;

// Acts once on the next modal window, from inside its own event loop.
class OnModal
{
public:
    explicit OnModal(std::function<void(QWidget*)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_skip)
                return;
            m_timer.stop();
            m_act(modal);
        });
        m_skip = QApplication::activeModalWidget();
        m_timer.start(10);
    }

private:
    std::function<void(QWidget*)> m_act;
    QWidget* m_skip = nullptr;
    QTimer m_timer;
};

using tt::test::readBytes;
using tt::test::writeBytes;

// Replaces the whole text as the user would (setPlainText() would reset the modified flag).
void typeOver(QPlainTextEdit* editor, const QString& text)
{
    editor->selectAll();
    editor->insertPlainText(text);
}

void pressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

struct BoxRow
{
    int style;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton press; // NoButton: Esc
    int answer;
};

class QtMessageBox : public ::testing::TestWithParam<BoxRow>
{
protected:
    QtUserInterface ui;
};

TEST_P(QtMessageBox, ShowsTheStylesButtonsAndAnswersThePressedOne)
{
    const BoxRow& row = GetParam();
    QMessageBox::StandardButtons shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* expectedDefault = nullptr;
    QString text;
    OnModal driver([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        shown = box->standardButtons();
        icon = box->icon();
        text = box->text();
        defaultButton = box->defaultButton();
        expectedDefault = box->button(row.defaultButton);
        if (row.press == QMessageBox::NoButton)
            pressKey(box, Qt::Key_Escape);
        else
            box->button(row.press)->click();
    });

    EXPECT_EQ(
        ui.messageBox(QStringLiteral("Archive Report:  Are You Sure?"), row.style, QStringLiteral("Alert!")),
        row.answer);
    EXPECT_EQ(shown, row.buttons);
    EXPECT_EQ(icon, row.icon);
    EXPECT_EQ(defaultButton, expectedDefault);
    EXPECT_EQ(text, QStringLiteral("Archive Report:  Are You Sure?"));
}

using SB = QMessageBox::StandardButton;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Styles, QtMessageBox, ::testing::Values(
    BoxRow{0, SB::Ok, QMessageBox::NoIcon, SB::Ok, SB::Ok, kAnswerOk},
    BoxRow{0 + kIconInformation, SB::Ok, QMessageBox::Information, SB::Ok, SB::NoButton, kAnswerOk},
    BoxRow{36, SB::Yes | SB::No, QMessageBox::Question, SB::Yes, SB::Yes, kAnswerYes},
    BoxRow{292, SB::Yes | SB::No, QMessageBox::Question, SB::No, SB::No, kAnswerNo},
    BoxRow{kButtonsOkCancel + kIconExclamation, SB::Ok | SB::Cancel, QMessageBox::Warning, SB::Ok, SB::NoButton, kAnswerCancel},
    BoxRow{kButtonsAbortRetryIgnore + kIconStop + kDefaultThird, SB::Abort | SB::Retry | SB::Ignore, QMessageBox::Critical, SB::Ignore, SB::Retry, kAnswerRetry},
    BoxRow{kButtonsAbortRetryIgnore, SB::Abort | SB::Retry | SB::Ignore, QMessageBox::NoIcon, SB::Abort, SB::Ignore, kAnswerIgnore},
    BoxRow{kButtonsYesNoCancel + kDefaultSecond, SB::Yes | SB::No | SB::Cancel, QMessageBox::NoIcon, SB::No, SB::Cancel, kAnswerCancel},
    BoxRow{kButtonsRetryCancel + kIconStop + kDefaultSecond, SB::Retry | SB::Cancel, QMessageBox::Critical, SB::Cancel, SB::Retry, kAnswerRetry}));
// clang-format on

TEST(QtMessageBoxText, CarriageReturnsBreakLines)
{
    QtUserInterface ui;
    QString text;
    OnModal driver([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    ui.messageBox(QStringLiteral("One\r\rTwo\r\nThree"), kButtonsOk, QStringLiteral("Alert!"));
    EXPECT_EQ(text, QStringLiteral("One\n\nTwo\nThree"));
}

TEST(QtTimedMessageBox, ClosesItselfAfterTheTimeOut)
{
    QtUserInterface ui;
    QString title;
    OnModal driver([&](QWidget* w) { title = w->windowTitle(); });
    EXPECT_EQ(ui.timedMessageBox(QStringLiteral("System down"), kIconStop,
                                 QStringLiteral("TavrelTran Alert!"), 300ms),
              kAnswerTimedOut);
    EXPECT_EQ(title, QStringLiteral("TavrelTran Alert!"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    OnModal zero([](QWidget*) {});
    EXPECT_EQ(ui.timedMessageBox(QStringLiteral("At once"), 0, {}, 0ms), kAnswerTimedOut);
}

TEST(QtTimedMessageBox, AnswerBeforeTheTimeOutIsTheButtons)
{
    QtUserInterface ui;
    OnModal driver([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
    EXPECT_EQ(ui.timedMessageBox(QStringLiteral("Keep?"), kButtonsYesNo, {}, 60000ms), kAnswerNo);
}

TEST(QtWaitWindow, ShowsReplacesAndClears)
{
    QtUserInterface ui;
    ui.waitWindow(QStringLiteral("Connecting..."));
    auto* label = qobject_cast<QLabel*>(ui.waitWindowWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Connecting..."));
    ui.waitWindow(QStringLiteral("Copying => A\r\nto B"));
    EXPECT_EQ(label->text(), QStringLiteral("Copying => A\r\nto B"));
    EXPECT_TRUE(label->isVisible());
    ui.clearWaitWindow();
    EXPECT_EQ(ui.waitWindowWidget(), nullptr);
}

TEST(QtWaitWindow, WaitEndsOnAKeyOrClickWhichItConsumes)
{
    QtUserInterface ui;
    QLineEdit edit;
    edit.show();
    bool shownDuringWait = false;

    QTimer::singleShot(50, [&] {
        shownDuringWait = ui.waitWindowWidget() != nullptr;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&edit, &press);
    });
    ui.waitWindow(QStringLiteral("Could not save to TT.INI"), WaitOptions::untilKeyOrClick());
    EXPECT_TRUE(shownDuringWait);
    EXPECT_EQ(ui.waitWindowWidget(), nullptr);
    EXPECT_TRUE(edit.text().isEmpty());

    // A click ends a time-out wait early.
    QTimer::singleShot(50, [&] {
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &click);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    ui.waitWindow(QStringLiteral("Unable to Setup Menu Manager!"), WaitOptions::forUpTo(60s));
    EXPECT_LT(elapsed.elapsed(), 30000);
    EXPECT_EQ(ui.waitWindowWidget(), nullptr);

    // Nobody presses anything: the time-out ends it.
    ui.waitWindow(QStringLiteral("Menu Action Not Yet Defined!"), WaitOptions::forUpTo(100ms));
    EXPECT_EQ(ui.waitWindowWidget(), nullptr);
}

TEST(QtFolderPicker, ReturnsTheChosenFolderOrNothing)
{
    QtUserInterface ui;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Claims")));
    const QString claims = dir.filePath(QStringLiteral("Claims"));
    QString caption;
    QString start;
    OnModal pick([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        start = dialog->directory().absolutePath();
        dialog->setDirectory(claims);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
    });
    EXPECT_EQ(ui.pickFolder(QStringLiteral("External claim folder"), dir.path()), claims);
    EXPECT_EQ(caption, QStringLiteral("External claim folder"));
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());

    OnModal cancel([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(ui.pickFolder(QStringLiteral("External claim folder"), dir.path()).isEmpty());
}

TEST(QtFilePicker, ShowsItsLabelsAndOffersItsTypesIgnoringCase)
{
    QtUserInterface ui;
    QTemporaryDir dir;
    for (const char* name : {"SCAN.PDF", "photo.Jpg", "notes.txt"})
        writeBytes(dir.filePath(QString::fromLatin1(name)), "x");
    const FileOpenRequest request{QStringLiteral("Select Image to Import"),
                                  QStringLiteral("Image to Import:"),
                                  QStringLiteral("Select Image"),
                                  dir.path(),
                                  {QStringLiteral("Images (*.jpg *.pdf)")}};
    QString title, fileLabel, start;
    QStringList listed;
    OnModal pick([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        fileLabel = dialog->labelText(QFileDialog::FileName);
        start = dialog->directory().absolutePath();
        // The folder is read in the background; wait for its entries.
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(dir.path());
        QElapsedTimer waited;
        waited.start();
        while (model->rowCount(folder) < 2 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int row = 0; row < model->rowCount(folder); ++row)
            listed << model->index(row, 0, folder).data().toString();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("SCAN.PDF"));
        QPushButton* accept = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Select Image"))
                accept = b;
        ASSERT_NE(accept, nullptr);
        accept->click();
    });
    EXPECT_EQ(ui.pickOpenFile(request), dir.filePath(QStringLiteral("SCAN.PDF")));
    EXPECT_EQ(title, QStringLiteral("Select Image to Import"));
    EXPECT_EQ(fileLabel, QStringLiteral("Image to Import:"));
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("SCAN.PDF"), QStringLiteral("photo.Jpg")}));

    OnModal cancel([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(ui.pickOpenFile(request).isEmpty());
}

TEST(QtTextEditor, SavesAnEditInTheFilesForm)
{
    QtUserInterface ui;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CLAIM.DEN"));
    writeBytes(path, "Line 1\r\nCaf\xE9\r\n");
    QString shownText;
    QString title;
    OnModal editor([&](QWidget* w) {
        auto* dialog = qobject_cast<TextEditorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        shownText = dialog->editor()->toPlainText();
        typeOver(dialog->editor(), QStringLiteral("Line 1\nCaf\u00E9 \u00A0changed\n"));
        dialog->saveButton()->click();
    });
    Result<bool> saved = ui.editTextFile(path, QStringLiteral("Claim file"), false);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(*saved);
    EXPECT_EQ(title, QStringLiteral("Claim file"));
    EXPECT_EQ(shownText, QStringLiteral("Line 1\nCaf\u00E9\n"));
    EXPECT_EQ(readBytes(path), QByteArray("Line 1\r\nCaf\xE9 \xA0"
                                          "changed\r\n"));
}

TEST(QtTextEditor, ReadOnlyOrDiscardedEditsLeaveTheFile)
{
    QtUserInterface ui;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("STATUS.TXT"));
    writeBytes(path, "report\r\n");

    bool readOnly = false;
    bool hasSave = true;
    OnModal view([&](QWidget* w) {
        auto* dialog = qobject_cast<TextEditorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        readOnly = dialog->editor()->isReadOnly();
        hasSave = dialog->saveButton() != nullptr;
        dialog->reject();
    });
    Result<bool> viewed = ui.editTextFile(path, {}, true);
    ASSERT_TRUE(viewed);
    EXPECT_FALSE(*viewed);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(hasSave);

    bool asked = false;
    std::unique_ptr<OnModal> question;
    OnModal edit([&](QWidget* w) {
        auto* dialog = qobject_cast<TextEditorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        typeOver(dialog->editor(), QStringLiteral("changed"));
        question = std::make_unique<OnModal>([&](QWidget* q) {
            auto* box = qobject_cast<QMessageBox*>(q);
            ASSERT_NE(box, nullptr);
            asked = true;
            box->button(QMessageBox::Discard)->click();
        });
        dialog->reject();
    });
    Result<bool> discarded = ui.editTextFile(path, {}, false);
    ASSERT_TRUE(discarded);
    EXPECT_FALSE(*discarded);
    EXPECT_TRUE(asked);
    EXPECT_EQ(readBytes(path), QByteArray("report\r\n"));

    EXPECT_FALSE(ui.editTextFile(dir.path(), {}, true));
}

TEST(QtShellOpen, MissingFileIsNotOpened)
{
    QtUserInterface ui;
    EXPECT_FALSE(ui.shellOpen(QStringLiteral("/nonexistent-folder/XRAY.JPG")));
}

TEST(QtDesktop, ClipboardAndBringingAnOpenWindowToTheFront)
{
    QtUserInterface ui;
    ui.setClipboardText(QStringLiteral("https://practice.test/portal"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://practice.test/portal"));

    QWidget first, second;
    addOpenWindow(&first);
    addOpenWindow(&second);
    first.show();
    second.show();
    second.showMinimized();
    EXPECT_TRUE(ui.bringWindowToFront(windowHandle(&second)));
    EXPECT_FALSE(second.isMinimized());
    EXPECT_FALSE(ui.bringWindowToFront(0));
    removeOpenWindow(&second);
    EXPECT_EQ(windowHandle(&second), 0u);
    EXPECT_EQ(openWindows(), QList<QObject*>{&first});
    removeOpenWindow(&first);
}

TEST(QtPrint, PreviewShowsEveryPageOfTheJob)
{
    QtUserInterface ui;
    test::TextPagesJob job({QStringLiteral("page one"), QStringLiteral("page two")});
    int pages = 0;
    QString title;
    OnModal preview([&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
            pages = view->pageCount();
        dialog->reject();
    });
    Result<bool> printed = ui.printDocument(job);
    ASSERT_TRUE(printed) << printed.error().message.toStdString();
    EXPECT_FALSE(*printed);
    EXPECT_GE(job.renders(), 1);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(title, QStringLiteral("Test Report"));
    EXPECT_FALSE(job.forPrinter().contains(true)) << "a preview is no printing";

    test::TextPagesJob broken({QStringLiteral("one"), QStringLiteral("two")}, 2);
    OnModal close([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(ui.printDocument(broken));
}

TEST(QtPrint, PrinterDialogPrintsTheJobOrNothing)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed; the test would print on it";
    QtUserInterface ui;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    test::TextPagesJob job({QStringLiteral("page one"), QStringLiteral("page two")});
    OnModal printer([&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // With no printer installed the dialog offers printing to a file; the test names it.
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(pdf);
        dialog->accept();
    });
    Result<bool> printed = ui.printDocument(job, PrintMode::PrinterDialog);
    ASSERT_TRUE(printed) << printed.error().message.toStdString();
    EXPECT_TRUE(*printed);
    const QStringList pages = test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("page two")));
    EXPECT_EQ(job.forPrinter(), QList<bool>{true});
    EXPECT_FALSE(isPrintingToPrinter());

    const int renders = job.renders();
    OnModal cancel([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    Result<bool> cancelled = ui.printDocument(job, PrintMode::PrinterDialog);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(*cancelled);
    EXPECT_EQ(job.renders(), renders);
}

} // namespace
} // namespace tt::ui
