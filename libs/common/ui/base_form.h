#pragma once

#include "libs/common/FormRegistration.h"
#include "libs/common/ObjectErrorProtocol.h"
#include "platform/core/Value.h"
#include "platform/data/DataSession.h"
#include "programs/common/AppObject.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tt::fw {

// The root window of the framework. A window is opened with open() or openModal(), which run
// its steps in this order: the load step (before any control exists; false refuses the
// window), the creation of its controls, the controls' initialisation (contained ones before
// their containers, in creation order), then the window's initialisation with the console id
// (false refuses it). A refused window is deleted at once and never shown.
//
// A close by the user (the close box, or close() standing for it) runs the query-unload step
// and then the destruction step; a release by code (Release) runs the destruction step only.
// Either way the window first asks AllowClose, which may keep it open, and then deletes
// itself. A window deleted directly runs none of these. Either close is refused while
// closeRefused() answers true (work runs inside one of the window's handlers); the window
// then stays as it is and nothing is asked. From its making to its end the window is among
// the program's open windows (OpenWindows.h).
//
// Each window works in a data session: its own when it asks for a private one (made before
// its load step, closed with the window), else the session of the window that opened it,
// else the default session.
class base_form : public QWidget, public ObjectErrorProtocol, public ManagedWindow
{
    Q_OBJECT
public:
    enum class DataSessionKind { Default, Private };

    explicit base_form(QWidget* parent = nullptr);
    ~base_form() override;

    // Constructs a window of class Form with args, runs its opening steps and shows it; null
    // when it was refused. The window owns itself: hold it with a QPointer. It works in the
    // data session of the active framework window unless it has its own.
    template <class Form, class... Args> static Form* open(std::optional<int> consoleId, Args&&... args)
    {
        auto* form = new Form(std::forward<Args>(args)...);
        if (!form->runOpening(consoleId, activeFormWidget())) {
            delete form;
            return nullptr;
        }
        return form;
    }

    // Opens a window of class Form modally for its opener (whose data session it adopts
    // unless it has its own) and waits until it has unloaded; returns the window's result,
    // taken when it unloads (null when the window was refused).
    template <class Form, class... Args>
    static Value openModal(QObject* opener, std::optional<int> consoleId, Args&&... args)
    {
        auto* form = new Form(std::forward<Args>(args)...);
        form->setWindowModality(Qt::ApplicationModal);
        if (!form->runOpening(consoleId, opener)) {
            delete form;
            return {};
        }
        const Value result = form->waitForUnload();
        reactivate(opener);
        return result;
    }

    int inFormId = 0;       // given by the forms manager; 0 while unregistered
    int inConsoleId = 0;    // set by the initialisation
    QString icPrimaryTable; // alias of the window's primary table
    // Set in the constructor: Private gives the window a data session of its own, made with
    // these options (how long a write waits for another workstation's lock, say).
    DataSessionKind DataSession = DataSessionKind::Default;
    data::SessionOptions privateSessionOptions;

    // The window's initialisation: keeps the console id (9999 without one) and, with an
    // application object, registers with its forms manager and counts into the console.
    // Never refuses. A derived window passes on the console id it received, or none.
    virtual bool Init(std::optional<int> consoleId);
    // The query-unload step: with an application object its forms manager closes the
    // window. It does not veto the close; a plain call of it closes nothing by itself.
    virtual void QueryUnload();
    // Releases the window: AllowClose, the destruction step, then the window deletes itself.
    // force: the program is ending, and AllowClose cannot keep the window.
    void Release(bool force = false);
    // Refreshes every control of the window that shows data or follows its mode.
    virtual void Refresh();

    // Runs the initialisation of the framework objects below root that have not run it yet
    // (contained before containers). Code that adds controls at run time calls it for them.
    void initialiseControls(QObject* root);

    // As the forms manager drives the window.
    int managedFormId() const override { return inFormId; }
    int managedConsoleId() const override { return inConsoleId; }
    void releaseManaged() override { Release(); }
    void moveManaged(int left, int top) override { move(left, top); }

    // The window's name: its objectName, else its class name.
    QString formName() const;
    bool isReleased() const { return m_released; }

    // The data session the window works in.
    data::DataSession& dataSession() const;
    // The framework window holding a widget (the widget itself when it is one); null when none.
    static base_form* formOf(const QObject* object);
    // The active framework window (the modal one first), or null.
    static base_form* activeFormWidget();

signals:
    // The window has run its destruction step; result is what it leaves for its opener.
    void unloaded(const tt::Value& result);

protected:
    // The load step; false refuses the window.
    virtual bool Load() { return true; }
    // Asked at each close request (the user's or a release by code): true refuses it, while
    // the window must not close (work runs inside one of its handlers). The window may take
    // the request for something else meanwhile.
    virtual bool closeRefused() { return false; }
    // Creates the window's controls with their designed geometry.
    virtual void createControls() {}
    // The destruction step.
    virtual void Destroy() {}
    // Asked before anything of a close runs; false keeps the window open.
    virtual bool AllowClose() { return true; }
    // The result the window gives its opener when it unloads.
    virtual Value UnloadResult() { return {}; }

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The focus leaves a data control only when the control's validation lets it go.
    bool focusNextPrevChild(bool next) override;

private:
    bool runOpening(std::optional<int> consoleId, QObject* opener);
    Value waitForUnload();
    // The opener's window becomes the active one again once a modal window has gone.
    static void reactivate(QObject* opener);
    void releaseNow();

    bool m_released = false;
    std::unique_ptr<data::DataSession> m_privateSession;
    QPointer<base_form> m_opener;
    data::DataSession* m_session = nullptr;
    Value m_result;
};

// The window that holds the widget (itself when it is one); null while it is in none.
base_form* holdingWindow(QWidget* widget);

// Runs a handler of a plain widget (one without an error protocol of its own) under the guard
// of the window holding it at that moment, so that nothing it raises leaves a Qt frame; in
// no window, an exception is only logged. True when the handler ran to its end.
bool guardInWindow(QWidget* widget, const QString& method, const std::function<void()>& handler);

// A slot for connect() that runs the handler that way; the handler takes the signal's
// arguments or none. Connect it with the widget as the context.
template <class Handler> auto guardedInWindow(QWidget* widget, QString method, Handler handler)
{
    return [widget, method = std::move(method), handler = std::move(handler)](auto&&... args) {
        (void)guardInWindow(widget, method, [&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(args...);
            else
                handler();
        });
    };
}

} // namespace tt::fw
