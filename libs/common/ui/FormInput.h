#pragma once

#include <QObject>

namespace tt::fw {

// The input rules of the framework's windows that the toolkit does not give by itself, as
// one filter on the application:
// - a mouse press that would move the focus away from a data control, or press a button,
//   runs the control's validation first and is swallowed when the control refuses, so the
//   button's click never runs; a button's access key likewise;
// - a right click on a data control, enabled or not, runs its RightClick.
// Tab and Enter are held by the windows themselves (base_form, de_textbox).
class FormInput : public QObject
{
    Q_OBJECT
public:
    // Installs the filter once for the application.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace tt::fw
