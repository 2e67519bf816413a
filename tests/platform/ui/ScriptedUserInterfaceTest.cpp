#include "platform/ui/ScriptedUserInterface.h"

#include "TextPagesJob.h"

#include "platform/ui/OpenWindows.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedUi.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace tt::ui {
namespace {

using namespace std::chrono_literals;
using Kind = ScriptedUserInterface::Kind;

// A scripted interface whose failures are collected for the test to read.
struct Recorded
{
    QStringList failures;
    ScriptedUserInterface ui{[this](const QString& m) { failures << m; }};
};

using tt::test::readBytes;
using tt::test::writeBytes;

TEST(ScriptedUserInterface, AnswersInOrderAndRecordsEveryCall)
{
    Recorded r;
    r.ui.expectMessageBox(kAnswerNo)
        .text(QStringLiteral("Delete Selected Claim Files:  Are you sure?"))
        .title(QStringLiteral("Communications Manager Alert!"))
        .style(kButtonsYesNo + kIconStop + kDefaultSecond);
    r.ui.expectTimedMessageBox(kAnswerTimedOut).textContains(QStringLiteral("down")).timeout(30000ms);
    r.ui.expectPickFolder(QStringLiteral("/claims/in")).path(QStringLiteral("/claims"));

    r.ui.waitWindow(QStringLiteral("Connecting..."));
    EXPECT_EQ(r.ui.shownTransientText(), QStringLiteral("Connecting..."));
    EXPECT_EQ(r.ui.messageBox(QStringLiteral("Delete Selected Claim Files:  Are you sure?"), 276,
                              QStringLiteral("Communications Manager Alert!")),
              kAnswerNo);
    EXPECT_EQ(r.ui.timedMessageBox(QStringLiteral("The system is down"), kIconStop, {}, 30000ms),
              kAnswerTimedOut);
    r.ui.waitWindow(QStringLiteral("Could not save"), WaitOptions::untilKeyOrClick());
    EXPECT_TRUE(r.ui.shownTransientText().isEmpty());
    r.ui.waitWindow(QStringLiteral("Copying => a"));
    r.ui.clearWaitWindow();
    EXPECT_TRUE(r.ui.shownTransientText().isEmpty());
    EXPECT_EQ(r.ui.pickFolder(QStringLiteral("Claims folder"), QStringLiteral("/claims")),
              QStringLiteral("/claims/in"));

    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join(u'\n').toStdString();
    EXPECT_TRUE(r.ui.verifyAllUsed());
    EXPECT_EQ(r.ui.transientTexts(),
              (QStringList{QStringLiteral("Connecting..."), QStringLiteral("Could not save"),
                           QStringLiteral("Copying => a")}));
    const auto prompts = r.ui.prompts();
    ASSERT_EQ(prompts.size(), 3);
    EXPECT_EQ(prompts[0].style, 276);
    EXPECT_EQ(prompts[1].kind, Kind::TimedMessageBox);
    EXPECT_EQ(prompts[2].text, QStringLiteral("Claims folder"));
    EXPECT_EQ(r.ui.interactions()[3].waitMode, WaitMode::UntilKeyOrClick);
}

TEST(ScriptedUserInterface, FilePickerAnswersWithTheScriptedFileAndRecordsItsRequest)
{
    Recorded r;
    r.ui.expectPickOpenFile(QStringLiteral("/img/A.JPG"))
        .text(QStringLiteral("Select Image"))
        .path(QStringLiteral("/img"));
    r.ui.expectPickOpenFile({});
    FileOpenRequest request{QStringLiteral("Select Image"),
                            QStringLiteral("Image:"),
                            QStringLiteral("Select"),
                            QStringLiteral("/img"),
                            {QStringLiteral("JPG (*.jpg)"), QStringLiteral("PDF (*.pdf)")}};
    EXPECT_EQ(r.ui.pickOpenFile(request), QStringLiteral("/img/A.JPG"));
    request.startFolder = QStringLiteral("/other");
    EXPECT_TRUE(r.ui.pickOpenFile(request).isEmpty());

    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join(u'\n').toStdString();
    const auto prompts = r.ui.prompts();
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_EQ(prompts[0].kind, Kind::PickOpenFile);
    EXPECT_EQ(prompts[0].fileNameLabel, QStringLiteral("Image:"));
    EXPECT_EQ(prompts[0].acceptLabel, QStringLiteral("Select"));
    EXPECT_EQ(prompts[0].filters, request.filters);
    EXPECT_EQ(prompts[1].path, QStringLiteral("/other"));

    // A wrong start folder is reported.
    r.ui.expectPickOpenFile(QStringLiteral("/x")).path(QStringLiteral("/img"));
    EXPECT_EQ(r.ui.pickOpenFile(request), QStringLiteral("/x"));
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures[0].contains(QStringLiteral("file picker"))) << r.failures[0].toStdString();
}

TEST(ScriptedUserInterface, UnexpectedPromptFailsWithItsText)
{
    Recorded r;
    const int answer = r.ui.messageBox(QStringLiteral("Archive Report:  Are You Sure?"),
                                       kButtonsYesNo + kIconQuestion + kDefaultSecond,
                                       QStringLiteral("Communications Alert!"));
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures[0].contains(QStringLiteral("Archive Report:  Are You Sure?")))
        << r.failures[0].toStdString();
    EXPECT_TRUE(r.failures[0].contains(QStringLiteral("Communications Alert!")));
    // The default button answers, as Enter would.
    EXPECT_EQ(answer, kAnswerNo);
    EXPECT_FALSE(r.ui.interactions().last().expected);
}

TEST(ScriptedUserInterface, PromptUnlikeItsExpectationFails)
{
    Recorded r;
    r.ui.expectMessageBox(kAnswerYes).text(QStringLiteral("Exit TavrelTran:  Are you sure?")).style(20);
    r.ui.expectPickFolder(QStringLiteral("/x"));
    r.ui.expectMessageBox(kAnswerYes);

    EXPECT_EQ(r.ui.messageBox(QStringLiteral("Exit TavrelDent:  Are you sure?"), 36), kAnswerYes);
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures[0].contains(QStringLiteral("Exit TavrelDent"))) << r.failures[0].toStdString();
    EXPECT_TRUE(r.failures[0].contains(QStringLiteral("Exit TavrelTran")));

    // Another kind of prompt than the next expected one leaves that expectation waiting.
    r.ui.messageBox(QStringLiteral("Surprise"));
    ASSERT_EQ(r.failures.size(), 2);
    EXPECT_TRUE(r.failures[1].contains(QStringLiteral("Surprise")));
    EXPECT_TRUE(r.failures[1].contains(QStringLiteral("folder picker")));
    EXPECT_EQ(r.ui.pickFolder(QStringLiteral("Pick"), {}), QStringLiteral("/x"));

    // An answer the box does not offer is a fault of the script or of the style.
    EXPECT_EQ(r.ui.messageBox(QStringLiteral("Finished!"), kButtonsOk + kIconInformation), kAnswerOk);
    ASSERT_EQ(r.failures.size(), 3);
    EXPECT_TRUE(r.failures[2].contains(QStringLiteral("Finished!")));
}

TEST(ScriptedUserInterface, UnusedExpectationFailsOnVerifyOrDestruction)
{
    QStringList failures;
    {
        ScriptedUserInterface ui([&](const QString& m) { failures << m; });
        ui.expectMessageBox(kAnswerOk).text(QStringLiteral("Finished!"));
        ui.expectPrint();
        EXPECT_FALSE(ui.verifyAllUsed());
        EXPECT_EQ(failures.size(), 2);
        ui.expectMessageBox(kAnswerOk).text(QStringLiteral("Left over"));
    }
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Finished!")));
    EXPECT_TRUE(failures[1].contains(QStringLiteral("print")));
    EXPECT_TRUE(failures[2].contains(QStringLiteral("Left over")));
}

TEST(ScriptedUserInterface, TestAdapterInstallsItselfAndFailsTheTest)
{
    UserInterface* before = &current();
    {
        test::ScriptedUi ui;
        EXPECT_EQ(&current(), &ui);
        ui.expectMessageBox(kAnswerYes);
        EXPECT_EQ(current().messageBox(QStringLiteral("Archive?"), kButtonsYesNo), kAnswerYes);
    }
    EXPECT_EQ(&current(), before);

    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedUi ui;
            current().messageBox(QStringLiteral("Nobody expected this"));
        },
        "Nobody expected this");
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedUi ui;
            ui.expectMessageBox(kAnswerOk).text(QStringLiteral("Never shown"));
        },
        "Never shown");
}

TEST(ScriptedUserInterface, EditorWritesTheScriptedTextInTheFilesForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CLAIM.DEN"));
    writeBytes(path, "one\r\ntwo\r\n");
    Recorded r;
    r.ui.expectEditTextFile(QStringLiteral("one\ntwo \u00E9\n")).path(path).readOnly(false);
    r.ui.expectEditTextFile();
    r.ui.expectEditTextFile(QStringLiteral("changed")).readOnly(true);

    Result<bool> edited = r.ui.editTextFile(path, {}, false);
    ASSERT_TRUE(edited);
    EXPECT_TRUE(*edited);
    EXPECT_EQ(readBytes(path), QByteArray("one\r\ntwo \xE9\r\n"));

    Result<bool> viewed = r.ui.editTextFile(path, {}, false);
    ASSERT_TRUE(viewed);
    EXPECT_FALSE(*viewed);

    Result<bool> readOnly = r.ui.editTextFile(path, {}, true);
    ASSERT_TRUE(readOnly);
    EXPECT_FALSE(*readOnly);
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures[0].contains(QStringLiteral("read-only")));
    EXPECT_EQ(readBytes(path), QByteArray("one\r\ntwo \xE9\r\n"));

    r.ui.expectEditTextFile();
    EXPECT_FALSE(r.ui.editTextFile(dir.path(), {}, true));
}

TEST(ScriptedUserInterface, PrintRendersTheJobToAPdf)
{
    Recorded r;
    r.ui.expectPrint(true).text(QStringLiteral("Test Report")).printMode(PrintMode::Preview);
    r.ui.expectPrint(false);
    test::TextPagesJob job({QStringLiteral("STATUS REPORT"), QStringLiteral("END OF REPORT")});

    Result<bool> printed = r.ui.printDocument(job);
    ASSERT_TRUE(printed) << printed.error().message.toStdString();
    EXPECT_TRUE(*printed);
    Result<bool> cancelled = r.ui.printDocument(job, PrintMode::Preview);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(*cancelled);
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join(u'\n').toStdString();
    EXPECT_EQ(job.forPrinter(), (QList<bool>{true, false})) << "only the printed one went to a printer";

    ASSERT_EQ(r.ui.printedPdfs().size(), 2);
    const QStringList pages = test::pdfPages(r.ui.printedPdfs()[0]);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("END OF REPORT")));

    // A job that fails is an error, whatever the script answers.
    r.ui.expectPrint(true);
    test::TextPagesJob broken({QStringLiteral("one"), QStringLiteral("two")}, 2);
    EXPECT_FALSE(r.ui.printDocument(broken));
}

TEST(ScriptedUserInterface, DesktopCallsAreRecordedWithoutExpectations)
{
    Recorded r;
    QObject window;
    addOpenWindow(&window);
    EXPECT_TRUE(r.ui.openWebAddress(QUrl(QStringLiteral("https://practice.test/"))));
    r.ui.setWebAddressResult(false);
    EXPECT_FALSE(r.ui.openWebAddress(QUrl(QStringLiteral("http://practice.test/"))));
    r.ui.setClipboardText(QStringLiteral("copied"));
    r.ui.ringBell();
    EXPECT_TRUE(r.ui.bringWindowToFront(windowHandle(&window)));
    removeOpenWindow(&window);
    EXPECT_FALSE(r.ui.bringWindowToFront(reinterpret_cast<quintptr>(&window))) << "no longer open";
    EXPECT_EQ(r.ui.openedWebAddresses(), (QStringList{QStringLiteral("https://practice.test/"),
                                                      QStringLiteral("http://practice.test/")}));
    EXPECT_EQ(r.ui.clipboardText(), QStringLiteral("copied"));
    EXPECT_EQ(r.ui.bellCount(), 1);
    EXPECT_EQ(r.ui.calls(ScriptedUserInterface::Kind::BringToFront).size(), 2);
    EXPECT_TRUE(r.ui.prompts().isEmpty());
    EXPECT_TRUE(r.failures.isEmpty());
}

TEST(ScriptedUserInterface, ShellOpenIsRecordedAndFailsForAMissingFile)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("XRAY1.JPG"));
    writeBytes(image, "jpg");
    Recorded r;
    EXPECT_TRUE(r.ui.shellOpen(image));
    EXPECT_FALSE(r.ui.shellOpen(dir.filePath(QStringLiteral("GONE.JPG"))));
    r.ui.setShellOpenResult(false);
    EXPECT_FALSE(r.ui.shellOpen(image));
    EXPECT_EQ(r.ui.openedFiles().size(), 3);
    EXPECT_EQ(r.ui.openedFiles()[0], image);
    EXPECT_TRUE(r.failures.isEmpty());
}

} // namespace
} // namespace tt::ui
