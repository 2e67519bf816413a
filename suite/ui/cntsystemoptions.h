#pragma once

#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_container.h"

namespace tt::suite {

// A borderless panel of seven command buttons of the practice product: "Accounts",
// "Patients", four empty ones, and Command7, which closes the window holding the panel
// through its query-unload step. Only Command7 acts.
class cntsystemoptions : public fw::ql_container
{
    Q_OBJECT
public:
    explicit cntsystemoptions(QWidget* parent = nullptr);

    fw::ql_commandbutton* Command1 = nullptr;
    fw::ql_commandbutton* Command2 = nullptr;
    fw::ql_commandbutton* Command3 = nullptr;
    fw::ql_commandbutton* Command4 = nullptr;
    fw::ql_commandbutton* Command5 = nullptr;
    fw::ql_commandbutton* Command6 = nullptr;
    fw::ql_commandbutton* Command7 = nullptr;
};

// A cell of a text box and an edit box, with nothing of its own.
class cnttimeslot : public fw::ql_container
{
    Q_OBJECT
public:
    explicit cnttimeslot(QWidget* parent = nullptr);

    QWidget* Text1 = nullptr;
    QWidget* Edit1 = nullptr;
};

} // namespace tt::suite
