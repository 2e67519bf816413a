/*
 * Builds two small containers whose constructors do all the work: a column of seven command
 * buttons, and a text box above an edit box. The children are made with the container as their Qt
 * parent, which deletes them, so the public pointers merely refer to them. The one click handled
 * here goes from Command7 to the form that holds the panel.
 */
#include "suite/ui/cntsystemoptions.h"

#include "libs/common/ui/base_form.h"
#include "libs/common/ui/ql_editbox.h"
#include "libs/common/ui/ql_textbox.h"
#include "suite/ui/SuitePictures.h"

namespace tt::suite {

cntsystemoptions::cntsystemoptions(QWidget* parent) : ql_container(parent)
{
    setObjectName(QStringLiteral("cntsystemoptions"));
    setFrameShape(QFrame::NoFrame);
    // Addresses of the members in order, so that pass i fills Command(i+1): i = 0 sets Command1.
    fw::ql_commandbutton** buttons[] = {&Command1, &Command2, &Command3, &Command4,
                                        &Command5, &Command6, &Command7};
    int top = 0;
    for (int i = 0; i < 7; ++i) {
        auto* b = new fw::ql_commandbutton(this);
        b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        b->setText(QString());
        b->setGeometry(0, top, 80, 40);
        b->setIconSize(QSize(24, 24));
        // A button is 40 high with a gap of 2 below, so the tops run 0, 42 and so on to 252; top
        // ends at 294, the height given to resize.
        top += 42;
        *buttons[i] = b;
    }
    Command1->setText(QStringLiteral("Accounts"));
    Command1->setIcon(suitePicture(QStringLiteral("ctrusa.ico")));
    Command2->setText(QStringLiteral("Patients"));
    Command2->setIcon(suitePicture(QStringLiteral("face03.ico")));
    Command7->setIcon(suitePicture(QStringLiteral("close.bmp")));
    Command7->setToolTip(QStringLiteral("Exit TavrelDent Dental"));
    resize(80, top);

    // When formOf finds no form the click does nothing.
    connect(Command7, &QPushButton::clicked, this, fw::guardedInWindow(this, QStringLiteral("Click"), [this] {
                if (fw::base_form* holder = fw::base_form::formOf(this))
                    holder->close(); // the user's close: query-unload, then destruction
            }));
}

cnttimeslot::cnttimeslot(QWidget* parent) : ql_container(parent)
{
    setObjectName(QStringLiteral("cnttimeslot"));
    auto* text = new fw::ql_textbox(this);
    text->setObjectName(QStringLiteral("Text1"));
    text->setGeometry(0, 0, 120, 22);
    auto* edit = new fw::ql_editbox(this);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setGeometry(0, 24, 120, 60);
    Text1 = text;
    Edit1 = edit;
    resize(120, 84);
}

} // namespace tt::suite
