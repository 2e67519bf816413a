#pragma once

#include "libs/common/ui/base_form.h"
#include "programs/common/AppObject.h"

class QLabel;

namespace tt::fw {
class base_container;
class base_label;
} // namespace tt::fw

namespace tt::shell {

class MainWindowLink;

// The question a product's main window asks before the application ends. Run time: "Exit
// <system>:  Are you sure?", the systems check standing still while it is open and going on
// after No; development: no question (byCall stops the systems check). True when the
// application is to end; the "Closing Application..." text is then shown.
bool confirmApplicationExit(ApplicationObject& app, bool byCall);

// The main window of a suite product: a maximised top-level window with a status line, an
// exit question that ends the application, and a size of at least 600 x 310.
class mainform : public fw::base_form
{
    Q_OBJECT
public:
    explicit mainform(QWidget* parent = nullptr);

    QLabel* imgMain = nullptr;
    fw::base_label* lblMessageText2 = nullptr; // the status text's shadow
    fw::base_container* cntWhiteSpace = nullptr;
    fw::base_label* lblMessageLabel = nullptr;
    fw::base_label* lblMessageText = nullptr;

    // Both status labels show the text; an empty text clears the line.
    void SetMessage(const QString& tcMessageText);
    // The exit by a call: as the close box, but the window is released before the shut-down
    // and, in development mode, the systems check stopped as well. False when the user
    // stayed; nothing happens without an application object.
    bool CloseApp();
    // The close event, also run by exit buttons. Run time with an application object: the
    // question (the systems check stands still meanwhile); Yes ends the application. Run
    // time without one: the window closes. Development: no question, the end; without an
    // application object the close is refused.
    void QueryUnload() override;
    // The base window's initialisation, then maximised, laid out and brought to the front.
    bool Init(std::optional<int> lnConsoleId) override;
    // Keeps the minimum size and lays out the status line.
    virtual void Resize();

    MainWindowLink* link() const { return m_link; }

protected:
    bool AllowClose() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool exitAllowed(bool byCall);

    MainWindowLink* m_link = nullptr;
    bool m_askedByCloseEvent = false;
    bool m_exitDecided = false;
};

// The suite's standard main window.
class std_main_form : public mainform
{
    Q_OBJECT
public:
    using mainform::mainform;
};

} // namespace tt::shell
