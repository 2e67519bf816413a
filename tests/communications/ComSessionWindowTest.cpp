#include "communications/ui/frmComSession.h"
#include "libs/common/FormDimTable.h"
#include "libs/common/ui/ql_label.h"
#include "tests/support/ProgramFolder.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <gtest/gtest.h>

using namespace tt;
using tt::comm::frmComSession;

namespace {

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Designed size, centred on the screen (the frame's place, as it was moved there).
void expectDesignedPlace(const QWidget* window)
{
    QRect r(0, 0, frmComSession::kDesignedWidth, frmComSession::kDesignedHeight);
    r.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(window->size(), r.size());
    EXPECT_EQ(window->pos(), r.topLeft());
}

} // namespace

TEST(ComSessionWindow, OpensEmptyCentredAtItsDesignedSizeWhateverWasRemembered)
{
    test::ProgramFolder folder;
    // A geometry remembered for this window is never restored.
    const fw::FormDimKey key{QString(), QStringLiteral("FRMCOMSESSION")};
    ASSERT_TRUE(
        fw::FormDimTable(folder.path())
            .save({key, fw::formDimVersion(QStringLiteral("01.00.00")), fw::FormGeometry{300, 600, 5, 5}}));
    auto first = comm::openComSessionWindow();
    ASSERT_NE(first, nullptr);
    first->setCaption(QStringLiteral("Vidora Divuvur - FTP Session"));
    first->setCurrentProcess(QStringLiteral("Connecting to ftp.example"));
    first->setLastMessage(QStringLiteral(" Attempt # 1"));
    frmComSession* window = static_cast<comm::ComSessionStatusWindow*>(first.get())->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vidora Divuvur - FTP Session"));
    EXPECT_EQ(window->lblCurrentProcess->text(), QStringLiteral("Connecting to ftp.example"));
    EXPECT_EQ(window->lblCurrentProcessCaption->text(), QStringLiteral("Current Process:"));
    EXPECT_EQ(window->lblLastMessageCaption->text(), QStringLiteral("Last Message:"));
    EXPECT_EQ(window->lblEsc->text(), QStringLiteral("Press ESC to Cancel"));
    EXPECT_EQ(window->lblEscShadow->text(), QStringLiteral("Press ESC to Cancel"));
    expectDesignedPlace(window);
    EXPECT_EQ(window->inConsoleId, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    // Closing stores the geometry under the window's name and an empty user id.
    window->move(40, 50);
    const fw::FormGeometry moved = window->formGeometry();
    first->release();
    settle();
    auto stored = fw::FormDimTable(folder.path()).find(key);
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->geometry, moved);

    auto second = comm::openComSessionWindow();
    EXPECT_EQ(second->currentProcess(), QString());
    EXPECT_EQ(second->lastMessage(), QString());
    expectDesignedPlace(static_cast<comm::ComSessionStatusWindow*>(second.get())->window());
    second.reset();
    settle();
}

TEST(ComSessionWindow, LongLastMessageWrapsAndResizingMovesNoLabel)
{
    test::ProgramFolder folder;
    auto status = comm::openComSessionWindow();
    frmComSession* window = static_cast<comm::ComSessionStatusWindow*>(status.get())->window();
    const QString longText = QStringLiteral("Download of /practice/Claims/Vidora Divuvur/InBox/"
                                            "1234_EF20260102.CR complete! and a good deal more text");
    status->setLastMessage(longText);
    const QFontMetrics fm(window->lblLastMessage->font());
    ASSERT_GT(fm.horizontalAdvance(longText), window->lblLastMessage->width());
    EXPECT_TRUE(window->lblLastMessage->wordWrap());
    EXPECT_GE(window->lblLastMessage->heightForWidth(window->lblLastMessage->width()), 2 * fm.lineSpacing());

    const QRect before = window->lblLastMessage->geometry();
    const QRect captionBefore = window->lblEsc->geometry();
    window->resize(800, 500);
    settle();
    EXPECT_EQ(window->lblLastMessage->geometry(), before);
    EXPECT_EQ(window->lblEsc->geometry(), captionBefore);
    status.reset();
    settle();
}

TEST(ComSessionWindow, EscOrTheCloseBoxAsksToCancelOtherKeysDoNot)
{
    test::ProgramFolder folder;
    {
        auto status = comm::openComSessionWindow();
        frmComSession* window = static_cast<comm::ComSessionStatusWindow*>(status.get())->window();
        pressKey(window, Qt::Key_Return);
        pressKey(window, Qt::Key_A);
        EXPECT_FALSE(status->cancelRequested());
        pressKey(window, Qt::Key_Escape);
        EXPECT_TRUE(status->cancelRequested());
        status->release();
        settle();
        EXPECT_TRUE(status->cancelRequested()); // kept once the window has gone
    }
    {
        auto status = comm::openComSessionWindow();
        static_cast<comm::ComSessionStatusWindow*>(status.get())->window()->close();
        settle();
        EXPECT_TRUE(status->cancelRequested());
        status->setLastMessage(QStringLiteral("no window to show it"));
        EXPECT_EQ(status->lastMessage(), QString());
    }
}

TEST(ComSessionWindow, InstalledFactoryOpensTheWindowForSessions)
{
    test::ProgramFolder folder;
    const auto previous = comm::setSessionStatusWindowFactory({});
    auto headless = comm::openSessionStatusWindow();
    EXPECT_NE(dynamic_cast<comm::HeadlessStatusWindow*>(headless.get()), nullptr);
    comm::installComSessionWindow();
    auto real = comm::openSessionStatusWindow();
    EXPECT_NE(dynamic_cast<comm::ComSessionStatusWindow*>(real.get()), nullptr);
    real.reset();
    settle();
    (void)comm::setSessionStatusWindowFactory(previous);
}
