#pragma once

#include "suite/FirstStart.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tt::suite {

// The window a new installation asks for its first supervisor in: the user id, the name, and
// the password twice behind "*" boxes. OK hands the entry back; Cancel gives up.
class FirstSupervisorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FirstSupervisorDialog(const QString& problem, QWidget* parent = nullptr);

    SupervisorEntry entry() const;

    // Shows the window modally; none when the user gave up.
    static std::optional<SupervisorEntry> ask(const QString& problem);

    QLineEdit* txtUserId = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirm = nullptr;
    QLabel* lblProblem = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace tt::suite
