#pragma once

#include <QWidget>

namespace tt::fw {

// A plain window outside the framework: no error protocol, no console id, no registration.
// The base of the small dialogs.
class standalone_form : public QWidget
{
    Q_OBJECT
public:
    explicit standalone_form(QWidget* parent = nullptr) : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("Form4"));
    }
};

} // namespace tt::fw
