/*
 * Lays out the resizable main window at 800 by 600, the container above and the status line below
 * it. Its MainWindowLink gets the window, the status label and a callback into SetMessage, so a
 * text sent by the callback and one set directly end in the same label.
 */
#include "shell/ui/ql_mainform.h"

#include "libs/common/ui/base_label.h"
#include "libs/common/ui/ql_container.h"
#include "libs/common/ui/ql_label.h"
#include "shell/ui/MainWindowLink.h"

namespace tt::shell {

ql_mainform::ql_mainform(QWidget* parent) : fw::ql_form(parent)
{
    setWindowFlags(Qt::Window);
    resize(800, 600);
    lblMessageLabel = new fw::ql_label(this);
    lblMessageLabel->setObjectName(QStringLiteral("lblMessageLabel"));
    lblMessageLabel->setText(QStringLiteral("Message:"));
    lblMessageLabel->setGeometry(4, 578, 60, 18);
    Ql_container1 = new fw::ql_container(this);
    Ql_container1->setObjectName(QStringLiteral("Ql_container1"));
    // The container ends at 575 and the labels run from 578 to 596, which leaves the status line
    // free of it.
    Ql_container1->setGeometry(1, 0, 798, 575);
    lblMessageText = new fw::base_label(this);
    lblMessageText->setObjectName(QStringLiteral("lblMessageText"));
    lblMessageText->setText(QString());
    lblMessageText->setGeometry(70, 578, 720, 18);
    m_link = new MainWindowLink({this, lblMessageText, [this](const QString& t) { SetMessage(t); }, {}});
}

void ql_mainform::SetMessage(const QString& tcMessageText)
{
    lblMessageText->setText(tcMessageText);
}

} // namespace tt::shell
