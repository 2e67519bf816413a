#include "shell/errors/base_error_handler.h"
#include "shell/errors/ui/frmError.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tt::shell;

namespace {

enum class Leave { Ok, Retry, CloseBox, Escape };

// Opens the dialog and, once it shows, types the text and leaves it as told.
frmError::Response askAndLeave(int number, const QString& typed, Leave leave, bool* retryEnabled = nullptr,
                               QString* program = nullptr)
{
    QTimer::singleShot(0, [=] {
        auto* window = qobject_cast<frmError*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        if (retryEnabled)
            *retryEnabled = window->cmdRetry->isEnabled();
        if (program)
            *program = window->txtProgramName->text();
        EXPECT_FALSE(window->txtErrorCode->isEnabled());
        EXPECT_EQ(window->txtErrorCode->text(), QString::number(number));
        EXPECT_EQ(window->windowTitle(), u"System Error Handler"_s);
        QTest::keyClicks(window->edtUserMessage, typed);
        switch (leave) {
        case Leave::Ok:
            window->cmdOK->click();
            break;
        case Leave::Retry:
            if (window->cmdRetry->isEnabled())
                window->cmdRetry->click();
            else
                window->close(); // a disabled Retry cannot be pressed; leave by the box
            break;
        case Leave::CloseBox:
            window->close();
            break;
        case Leave::Escape:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        }
    });
    return frmError::ask(number, u"File access is denied."_s, 42, u"SaveData"_s);
}

TEST(ErrorDialog, GivesBackTheRetryAndTheTextAsTheUserLeftIt)
{
    struct Row
    {
        int number;
        Leave leave;
        QString typed;
        bool retryOffered;
        bool lRetry;
        QString cMessage;
    };
    const Row rows[] = {
        {1705, Leave::Retry, u"saving"_s, true, true, u"saving"_s},
        {1104, Leave::Ok, QString(), true, false, QString()},
        {1709, Leave::CloseBox, u"lost"_s, true, false, QString()},
        {41, Leave::Retry, u"x"_s, false, false, QString()},
        {1523, Leave::Ok, u"kept"_s, false, false, u"kept"_s},
        {12, Leave::Escape, u"esc is ok"_s, false, false, u"esc is ok"_s},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        tt::test::ScriptedUi ui;
        bool offered = !r.retryOffered;
        const frmError::Response answer = askAndLeave(r.number, r.typed, r.leave, &offered);
        EXPECT_EQ(offered, r.retryOffered);
        EXPECT_EQ(answer.lRetry, r.lRetry);
        EXPECT_EQ(answer.cMessage.toStdString(), r.cMessage.toStdString());
        int bells = 0;
        for (const auto& i : ui.interactions())
            bells += i.kind == tt::ui::ScriptedUserInterface::Kind::Bell;
        EXPECT_EQ(bells, 1);
    }
}

TEST(ErrorDialog, TheProgramNamesTheObjectTheHandlerWasGiven)
{
    tt::test::ScriptedUi ui;
    QString program;
    (void)askAndLeave(1705, {}, Leave::Ok, nullptr, &program);
    EXPECT_EQ(program.toStdString(), "SaveData"); // no handler: the program alone

    base_error_handler handler;
    tt::setErrorHandlerObject(&handler);
    QObject button;
    button.setObjectName(u"cmdSave"_s);
    handler.setErrorObject(&button);
    (void)askAndLeave(1705, {}, Leave::Ok, nullptr, &program);
    EXPECT_EQ(program.toStdString(), "cmdSave:SaveData");
    tt::setErrorHandlerObject(nullptr);
}

} // namespace
