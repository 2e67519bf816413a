#include "shell/errors/ui/frmError.h"

#include "libs/common/RecordObject.h"
#include "platform/ui/UserInterface.h"
#include "shell/errors/base_error_handler.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tt::shell {

frmError::frmError(int tnErrorCode, const QString& tcErrorMessage, int tnLineNumber, const QString& tcProgram,
                   QWidget* parent)
    : fw::standalone_form(parent)
{
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(QStringLiteral("System Error Handler"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblHeading = new QLabel(QStringLiteral("Error Information"), this);
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    txtErrorCode = new QLineEdit(this);
    txtErrorCode->setObjectName(QStringLiteral("txtErrorCode"));
    edtErrorMessage = new QPlainTextEdit(this);
    edtErrorMessage->setObjectName(QStringLiteral("edtErrorMessage"));
    txtLineNumber = new QLineEdit(this);
    txtLineNumber->setObjectName(QStringLiteral("txtLineNumber"));
    txtProgramName = new QLineEdit(this);
    txtProgramName->setObjectName(QStringLiteral("txtProgramName"));
    edtUserMessage = new QPlainTextEdit(this);
    edtUserMessage->setObjectName(QStringLiteral("edtUserMessage"));
    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdRetry = new QPushButton(QStringLiteral("&Retry"), this);
    cmdRetry->setObjectName(QStringLiteral("cmdRetry"));
    for (QWidget* shown : {static_cast<QWidget*>(txtErrorCode), static_cast<QWidget*>(edtErrorMessage),
                           static_cast<QWidget*>(txtLineNumber), static_cast<QWidget*>(txtProgramName)})
        shown->setEnabled(false);
    edtErrorMessage->setFixedHeight(70);
    edtUserMessage->setFixedHeight(90);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Error Number:"), this), 0, 0);
    grid->addWidget(txtErrorCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Error Message:"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(edtErrorMessage, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Line Number:"), this), 2, 0);
    grid->addWidget(txtLineNumber, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Program:"), this), 3, 0);
    grid->addWidget(txtProgramName, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdRetry);
    auto* column = new QVBoxLayout(this);
    column->addWidget(lblHeading);
    column->addLayout(grid);
    column->addWidget(
        new QLabel(QStringLiteral("What were you attempting to do when the above error occurred?"), this));
    column->addWidget(edtUserMessage);
    column->addLayout(buttons);
    resize(520, 380);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        cReturnVal = edtUserMessage->toPlainText();
        close();
    });
    connect(cmdRetry, &QPushButton::clicked, this, [this] {
        cReturnVal = edtUserMessage->toPlainText();
        oResponse.lRetry = true;
        close();
    });
    Init(tnErrorCode, tcErrorMessage, tnLineNumber, tcProgram);
}

void frmError::Init(int tnErrorCode, const QString& tcErrorMessage, int tnLineNumber,
                    const QString& tcProgram)
{
    cmdRetry->setEnabled(base_error_handler::offersRetry(tnErrorCode));
    ui::current().ringBell();
    oResponse = Response{};
    txtErrorCode->setText(QString::number(tnErrorCode));
    edtErrorMessage->setPlainText(tcErrorMessage);
    txtLineNumber->setText(QString::number(tnLineNumber));
    txtProgramName->setText(programText(tcProgram));
    edtUserMessage->setFocus();
}

QString frmError::programText(const QString& tcProgram)
{
    if (const auto* handler = dynamic_cast<const base_error_handler*>(goErrorHandler())) {
        if (const QObject* object = handler->oErrorObject.data()) {
            const QString cls = QString::fromLatin1(object->metaObject()->className());
            const QString name =
                object->objectName().isEmpty() ? cls.mid(cls.lastIndexOf(u':') + 1) : object->objectName();
            return name + u':' + tcProgram;
        }
    }
    return tcProgram;
}

void frmError::closeEvent(QCloseEvent* e)
{
    // Unload: the answer takes the text the buttons kept (none after the close box).
    oResponse.cMessage = cReturnVal;
    fw::standalone_form::closeEvent(e);
}

void frmError::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdOK->click();
        return;
    }
    fw::standalone_form::keyPressEvent(e);
}

frmError::Response frmError::ask(int tnErrorCode, const QString& tcErrorMessage, int tnLineNumber,
                                 const QString& tcProgram, QWidget* parent)
{
    frmError window(tnErrorCode, tcErrorMessage, tnLineNumber, tcProgram, parent);
    window.runModal();
    return window.oResponse;
}

Value frmError::open(QObject* opener, const std::vector<Value>& args)
{
    const auto arg = [&](size_t i) { return i < args.size() ? args[i] : Value(); };
    QWidget* parent = qobject_cast<QWidget*>(opener);
    const Response r = ask(int(arg(0).number()), arg(1).text(), int(arg(2).number()), arg(3).text(),
                           parent ? parent->window() : nullptr);
    auto record = std::make_shared<fw::RecordObject>();
    record->setProperty(QStringLiteral("lRetry"), Value(r.lRetry));
    record->setProperty(QStringLiteral("cMessage"), Value(r.cMessage));
    return Value::object(std::static_pointer_cast<void>(record));
}

} // namespace tt::shell
