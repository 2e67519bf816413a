#pragma once

#include "libs/common/ui/base_form.h"
#include "shell/ShellApplication.h"

#include <QPointer>

class QLabel;

namespace tt::shell {

// The class of the products' splash windows: a window without a title bar, opened by the
// application object with itself as the opener. Its initialisation does nothing else, so a
// splash window is neither registered with the forms manager nor counted into a console.
// A product's splash may offer the label lblMessage for the start-up's progress texts.
class base_splash : public fw::base_form, public SplashObject
{
    Q_OBJECT
public:
    explicit base_splash(QObject* toCallingObject = nullptr, QWidget* parent = nullptr);

    bool Init(std::optional<int> consoleId) override;

    // SplashObject
    bool hasMessageLabel() const override { return lblMessage != nullptr; }
    void showMessage(const QString& text) override;
    void releaseSplash() override { Release(true); }

    QPointer<QObject> callingObject;
    QLabel* lblMessage = nullptr; // none unless the product's splash adds one
};

} // namespace tt::shell
