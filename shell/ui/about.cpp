/*
 * Builds the about dialog in code, fills it from the application object and starts an external
 * information program on request. The constructor creates the controls with design texts, then
 * calls Init, which overwrites them; the order matters because Init writes to the labels and the
 * button. SysInfo reports a failed start through the installed error command, or on the default
 * error display when there is none.
 */
#include "shell/ui/about.h"

#include "libs/common/ErrorCommand.h"
#include "platform/os/Process.h"
#include "programs/common/AppObject.h"
#include "shell/ShellApplication.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tt::shell {

namespace {
// The runtime's "file does not exist".
constexpr int kFileDoesNotExist = 1;
} // namespace

about::about(QWidget* parent, QString msInfoDir)
    : fw::standalone_form(parent), cMSInfoDir(std::move(msInfoDir))
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblAppName = new QLabel(QStringLiteral("Your application name"), this);
    lblVersion = new QLabel(QStringLiteral("Version #"), this);
    lblCopyright = new QLabel(QStringLiteral("Copyright Information"), this);
    lblTrademark = new QLabel(QStringLiteral("Trademark Information"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* column = new QVBoxLayout(this);
    for (QLabel* l : {lblAppName, lblVersion, lblCopyright, lblTrademark})
        column->addWidget(l);
    column->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, &about::SysInfo);
    Init();
}

void about::Init()
{
    // If goApp() gives no ShellApplication, the design texts from the constructor remain.
    if (const auto* app = dynamic_cast<const ShellApplication*>(goApp())) {
        lblAppName->setText(app->icSystemName());
        lblVersion->setText(QStringLiteral("Version ") + app->icVersion());
        lblCopyright->setText(app->icCopyright());
        lblTrademark->setText(app->icTrademark());
    }
    // Set once, from the path given at construction. SysInfo tests the path again because it is
    // public and can be called without the button.
    cmdSysInfo->setEnabled(!cMSInfoDir.isEmpty());
}

void about::SysInfo()
{
    if (cMSInfoDir.isEmpty())
        return;
    // Zero means the program was started; other results go on to the error report.
    if (os::startDetachedProcess(cMSInfoDir, {}) != 0)
        return;
    // The message names the file without its directory: "/opt/tools/info" is shown as 'info'.
    const QString message = QStringLiteral("File '%1' does not exist.").arg(QFileInfo(cMSInfoDir).fileName());
    if (const fw::ErrorCommand& command = fw::errorCommand())
        (void)command(fw::ErrorCall{kFileDoesNotExist, message, QStringLiteral("cmdSysInfo.Click"), 0, this});
    else
        fw::showOnDefaultErrorDisplay(message);
}

void about::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the dialog as OK does, though there is no cancel button; other keys go to the
    // base class.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    fw::standalone_form::keyPressEvent(e);
}

} // namespace tt::shell
