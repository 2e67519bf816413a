#pragma once

#include "libs/common/ui/standalone_form.h"

class QLabel;
class QPushButton;

namespace tt::shell {

// The about dialog: the product's name, version, copyright and trademark (design texts
// without an application object), and a button that starts the system-information program.
class about : public fw::standalone_form
{
    Q_OBJECT
public:
    // cMSInfoDir: the path of the system-information program, run without a shell; empty
    // (the default) disables its button.
    explicit about(QWidget* parent = nullptr, QString cMSInfoDir = {});

    QString cMSInfoDir;
    QLabel* lblAppName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblTrademark = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    // Starts the system-information program without waiting for it; a failure goes to the
    // installed error command, as the runtime's own errors do.
    void SysInfo();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Init();
};

} // namespace tt::shell
