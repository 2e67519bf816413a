/*
 * Builds a modal window that collects a user id, a name and a password typed twice, and hands the
 * four texts back as they stand. The static ask runs the whole exchange: it makes a fresh window,
 * waits for OK or Cancel, and reads the boxes only after OK. The caller judges the entry and can
 * ask again with a problem text, which then shows in red under the boxes.
 */
#include "suite/ui/FirstSupervisorDialog.h"

#include "libs/common/ui/UpperCaseValidator.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tt::suite {

namespace {

// Makes one named entry box owned by its parent. The width is the most characters the box takes,
// so longer typed or pasted text is cut there.
QLineEdit* box(QWidget* parent, const char* name, int width, bool secret)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(width);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

FirstSupervisorDialog::FirstSupervisorDialog(const QString& problem, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FirstSupervisor"));
    setWindowTitle(QStringLiteral("First Supervisor"));
    setModal(true);
    auto* intro = new QLabel(QStringLiteral("Nobody can log in yet. Enter the supervisor who will set up the "
                                            "other users."),
                             this);
    intro->setWordWrap(true);
    txtUserId = box(this, "txtUserId", kUserIdWidth, false);
    // The validator is a child of its box and is deleted with it.
    txtUserId->setValidator(new fw::UpperCaseValidator(txtUserId));
    txtUserName = box(this, "txtUserName", 40, false);
    txtPassword = box(this, "txtPassword", kPasswordWidth, true);
    txtConfirm = box(this, "txtConfirm", kPasswordWidth, true);
    // As the login box takes it.
    txtPassword->setValidator(new fw::UpperCaseValidator(txtPassword));
    txtConfirm->setValidator(new fw::UpperCaseValidator(txtConfirm));
    lblProblem = new QLabel(problem, this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("color: #a00000"));
    // Without a problem text the red line stays hidden.
    lblProblem->setVisible(!problem.isEmpty());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User id:"), txtUserId);
    form->addRow(QStringLiteral("Name:"), txtUserName);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    form->addRow(QStringLiteral("Password again:"), txtConfirm);
    auto* buttons = new QDialogButtonBox(this);
    cmdOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // OK closes the window whatever the boxes hold, so empty fields or two different passwords
    // reach the caller.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(lblProblem);
    layout->addWidget(buttons);
    txtUserId->setFocus();
}

SupervisorEntry FirstSupervisorDialog::entry() const
{
    return {txtUserId->text(), txtUserName->text(), txtPassword->text(), txtConfirm->text()};
}

std::optional<SupervisorEntry> FirstSupervisorDialog::ask(const QString& problem)
{
    // The window lives on the stack, so the entry must be copied out before this returns.
    FirstSupervisorDialog window(problem);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.entry();
}

} // namespace tt::suite
