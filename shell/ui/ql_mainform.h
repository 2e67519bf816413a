#pragma once

#include "libs/common/ui/ql_form.h"

namespace tt::fw {
class base_label;
class ql_container;
class ql_label;
} // namespace tt::fw

namespace tt::shell {

class MainWindowLink;

// The resizable main window: a framework window remembered per user, with the status-line
// labels and no exit handling of its own (it closes like any framework window).
class ql_mainform : public fw::ql_form
{
    Q_OBJECT
public:
    explicit ql_mainform(QWidget* parent = nullptr);

    fw::ql_label* lblMessageLabel = nullptr;
    fw::ql_container* Ql_container1 = nullptr;
    fw::base_label* lblMessageText = nullptr;

    // The status text; an empty text clears it. (The data-entry controls call it on
    // whatever main window the product has.)
    void SetMessage(const QString& tcMessageText);

    MainWindowLink* link() const { return m_link; }

private:
    MainWindowLink* m_link = nullptr;
};

// The suite's standard resizable main window.
class std_ql_main_form : public ql_mainform
{
    Q_OBJECT
public:
    using ql_mainform::ql_mainform;
};

} // namespace tt::shell
