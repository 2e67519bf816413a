/*
 * Shows a message in a modal box that can also close itself. The constructor builds the controls
 * and fixes the start and the end on the elapsed-time clock; with a time given, the timer then
 * calls Timer, which widens the strip or ends the wait. The button, Esc and the end of the wait
 * all go through a click on cmdOk, whose handler stops the timer before it closes the box.
 */
#include "shell/ui/messageonly_box.h"

#include "libs/common/DialogRules.h"
#include "platform/os/Clock.h"
#include "programs/common/AppObject.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace tt::shell {

namespace {
constexpr int kStripWidth = 360;
} // namespace

messageonly_box::messageonly_box(const QString& tcMessageText, std::optional<double> tnTimeToWaitForResponse,
                                 QWidget* parent)
    : fw::standalone_form(parent)
{
    setObjectName(QStringLiteral("messageonly_box"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* picture = new QFrame(this);
    picture->setGeometry(10, 10, 40, 40);
    edtMessage = new QPlainTextEdit(this);
    edtMessage->setObjectName(QStringLiteral("edtMessage"));
    edtMessage->setReadOnly(true);
    edtMessage->setGeometry(60, 10, 330, 110);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(160, 130, 80, 28);
    shpBottom = new QFrame(this);
    shpBottom->setObjectName(QStringLiteral("shpBottom"));
    shpBottom->setFrameShape(QFrame::Box);
    shpBottom->setGeometry(20, 168, kStripWidth, 14);
    // A child of shpBottom, so its position counts from the strip's own corner. It starts with no
    // width and Timer widens it.
    shpTop = new QFrame(shpBottom);
    shpTop->setObjectName(QStringLiteral("shpTop"));
    shpTop->setAutoFillBackground(true);
    shpTop->setStyleSheet(QStringLiteral("background: navy"));
    shpTop->setGeometry(0, 0, 0, 14);
    tmrWait = new QTimer(this);
    tmrWait->setObjectName(QStringLiteral("tmrWait"));
    tmrWait->setInterval(100);
    connect(tmrWait, &QTimer::timeout, this, &messageonly_box::Timer);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        tmrWait->stop();
        close();
    });

    // Init
    nStartTime = os::clock().elapsed();
    if (tnTimeToWaitForResponse) {
        // Seconds become whole milliseconds and any smaller part is cut: 2.5 gives 2500, about 25
        // ticks of the timer.
        nEndTime = nStartTime + std::chrono::milliseconds(qint64(*tnTimeToWaitForResponse * 1000));
        tmrWait->start();
        resize(400, 192);
    } else {
        // Nothing reads the end in this case, because the timer that runs Timer is not started.
        nEndTime = nStartTime;
        shpBottom->hide();
        resize(400, 166); // shortened: no strip
    }
    cmdOk->setDefault(true);
    cmdOk->setFocus();
    if (const ApplicationObject* app = goApp()) {
        if (const MainFormObject* main = app->ioMainForm())
            setWindowIcon(main->Icon());
        setWindowTitle(app->icSystemName() + QStringLiteral(" Important Message!"));
    } else {
        setWindowTitle(QStringLiteral("System Message"));
    }
    edtMessage->setPlainText(tcMessageText);
}

void messageonly_box::Timer()
{
    // Both arguments are spans counted from the opening: opened at 4000 with 2 seconds to wait, a
    // tick at 5000 passes 1000 and 2000.
    const fw::CountdownTick tick =
        fw::countdownTick(os::clock().elapsed() - nStartTime, nEndTime - nStartTime);
    if (tick.pressDefault) {
        cmdOk->click();
        return;
    }
    // The filled share is taken of the strip's present width: 0.5 of 360 gives 180 pixels.
    shpTop->resize(int(tick.filled * shpBottom->width()), shpTop->height());
}

void messageonly_box::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdOk->click();
        return;
    }
    fw::standalone_form::keyPressEvent(e);
}

void messageonly_box::showMessage(const QString& tcMessageText, std::optional<double> tnTimeToWaitForResponse)
{
    messageonly_box box(tcMessageText, tnTimeToWaitForResponse);
    box.runModal();
}

Value messageonly_box::open(QObject* opener, const std::vector<Value>& args)
{
    (void)opener;
    const QString text = args.empty() ? QString() : args[0].text();
    std::optional<double> seconds;
    // A second argument that is not a number counts as left out, so the box then waits for OK.
    if (args.size() > 1 && args[1].isNumber())
        seconds = args[1].number();
    showMessage(text, seconds);
    return {};
}

} // namespace tt::shell
