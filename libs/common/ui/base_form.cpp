#include "libs/common/ui/base_form.h"

#include "libs/common/DataSessions.h"
#include "libs/common/FoundationWrapper.h"
#include "libs/common/ui/DataControl.h"
#include "libs/common/ui/Refreshable.h"
#include "platform/data/DataSession.h"
#include "platform/ui/OpenWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPointer>

namespace tt::fw {

namespace {
Q_LOGGING_CATEGORY(lcForm, "tt.framework.form")

QString shortClassName(const QObject* o)
{
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    const qsizetype sep = cls.lastIndexOf(QLatin1String("::"));
    return sep < 0 ? cls : cls.mid(sep + 2);
}

// Visits the widgets below root in creation order, not entering windows inside it.
template <class Visit> void forEachWidget(QWidget* root, Visit&& visit)
{
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || qobject_cast<base_form*>(w))
            continue;
        visit(w);
        forEachWidget(w, visit);
    }
}
} // namespace

base_form::base_form(QWidget* parent)
    : QWidget(parent), ObjectErrorProtocol(this, QStringLiteral("Error   : "))
{
    // The program's collection of open windows holds every window from its making.
    ui::addOpenWindow(this);
}

base_form::~base_form()
{
    ui::removeOpenWindow(this);
    // Hidden while its own data session is still open: a grid with an open cell editor reads
    // its work area as it hides, which QWidget's destructor would do after the session went.
    hide();
}

base_form* base_form::formOf(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (auto* w = qobject_cast<QWidget*>(const_cast<QObject*>(o)))
            return holdingWindow(w);
    }
    return nullptr;
}

base_form* base_form::activeFormWidget()
{
    if (auto* modal = qobject_cast<base_form*>(QApplication::activeModalWidget()))
        return modal;
    return formOf(QApplication::activeWindow());
}

data::DataSession& base_form::dataSession() const
{
    if (m_session)
        return *m_session;
    if (m_opener)
        return m_opener->dataSession();
    return defaultDataSession();
}

bool base_form::runOpening(std::optional<int> consoleId, QObject* opener)
{
    if (objectName().isEmpty())
        setObjectName(shortClassName(this));
    m_opener = formOf(opener);

    if (DataSession == DataSessionKind::Private) {
        auto made = runStep(QStringLiteral("Load"),
                            [this] { return data::DataSession::create(privateSessionOptions); });
        if (!made)
            return false;
        m_privateSession = std::move(*made);
        m_session = m_privateSession.get();
    } else {
        m_session = &(m_opener ? m_opener->dataSession() : defaultDataSession());
    }

    bool loaded = false;
    if (!guard(QStringLiteral("Load"), [&] { loaded = Load(); }) || !loaded)
        return false;
    if (!guard(QStringLiteral("createControls"), [&] { createControls(); }))
        return false;
    initialiseControls(this);
    bool initialised = false;
    if (!guard(QStringLiteral("Init"), [&] { initialised = Init(consoleId); }) || !initialised) {
        refuseRegisteredForm(FormRegistration{inConsoleId, inFormId});
        return false;
    }
    acceptRegisteredForm(this, FormRegistration{inConsoleId, inFormId});
    // The window shows its data as it opens.
    guard(QStringLiteral("Refresh"), [this] { Refresh(); });
    show();
    return true;
}

Value base_form::waitForUnload()
{
    QPointer<base_form> self(this);
    Value result;
    bool done = false;
    QEventLoop loop;
    connect(this, &base_form::unloaded, &loop, [&](const Value& r) {
        result = r;
        done = true;
        loop.quit();
    });
    // A window deleted without unloading (by its parent, at the program's end) ends the wait too.
    connect(this, &QObject::destroyed, &loop, [&] { loop.quit(); });
    if (!done && self && !m_released)
        loop.exec();
    return result;
}

void base_form::reactivate(QObject* opener)
{
    for (QObject* o = opener; o; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow())
            continue;
        if (!w->isVisible())
            return;
        // Focus changes reach the controls only in an active window, and the opener goes on
        // at once (moving the focus, typing keys): wait, briefly, for the activation.
        w->activateWindow();
        QDeadlineTimer deadline(500);
        while (!w->isActiveWindow() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return;
    }
}

void base_form::initialiseControls(QObject* root)
{
    // An initialisation may delete other objects, so the walk holds them weakly.
    std::vector<QPointer<QObject>> children(root->children().cbegin(), root->children().cend());
    std::vector<QPointer<QObject>> refused;
    for (const QPointer<QObject>& held : children) {
        QObject* child = held.data();
        if (!child || qobject_cast<base_form*>(child))
            continue; // a window inside this one runs its own opening
        initialiseControls(child);
        if (!held)
            continue;
        auto* object = dynamic_cast<FrameworkObject*>(child);
        if (!object || object->isInitialised())
            continue;
        object->markInitialised();
        bool accepted = true;
        object->guard(QStringLiteral("Init"), [&] { accepted = object->Init(); });
        if (!accepted)
            refused.emplace_back(child);
    }
    for (const QPointer<QObject>& child : refused)
        delete child.data();
}

bool base_form::Init(std::optional<int> consoleId)
{
    const FormRegistration r = registerForm(this, consoleId);
    inConsoleId = r.inConsoleId;
    inFormId = r.inFormId;
    return true;
}

void base_form::QueryUnload()
{
    closeRegisteredForm(inFormId);
}

void base_form::Release(bool force)
{
    if (m_released || closeRefused())
        return;
    bool allowed = true;
    guard(QStringLiteral("Release"), [&] { allowed = AllowClose(); });
    if (!allowed && !force)
        return;
    releaseNow();
}

void base_form::releaseNow()
{
    if (m_released || closeRefused())
        return;
    m_released = true;
    guard(QStringLiteral("Destroy"), [this] { Destroy(); });
    guard(QStringLiteral("Unload"), [this] { m_result = UnloadResult(); });
    hide();
    emit unloaded(m_result);
    deleteLater();
}

void base_form::Refresh()
{
    forEachWidget(this, [](QWidget* w) {
        if (auto* r = dynamic_cast<Refreshable*>(w))
            r->Refresh();
    });
}

QString base_form::formName() const
{
    return objectName().isEmpty() ? shortClassName(this) : objectName();
}

bool base_form::event(QEvent* e)
{
    for (;;) {
        try {
            return QWidget::event(e);
        } catch (...) {
            if (onCurrentException(eventMethodName(e)) != ErrorAnswer::Retry)
                return true;
        }
    }
}

base_form* holdingWindow(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<base_form*>(w))
            return form;
    }
    return nullptr;
}

bool guardInWindow(QWidget* widget, const QString& method, const std::function<void()>& handler)
{
    if (base_form* window = holdingWindow(widget))
        return window->guard(method, handler);
    try {
        handler();
        return true;
    } catch (...) {
        qCWarning(lcForm).noquote() << "An error in" << method << "of a widget in no window was dropped";
        return false;
    }
}

void base_form::closeEvent(QCloseEvent* e)
{
    if (m_released) {
        e->accept();
        return;
    }
    if (closeRefused()) {
        e->ignore();
        return;
    }
    bool allowed = true;
    guard(QStringLiteral("QueryUnload"), [&] { allowed = AllowClose(); });
    if (!allowed) {
        e->ignore();
        return;
    }
    guard(QStringLiteral("QueryUnload"), [this] { QueryUnload(); });
    releaseNow();
    e->accept();
}

void base_form::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Esc presses the window's enabled cancel button.
        for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
            if (b->property("Cancel").toBool() && b->isEnabled() && b->isVisibleTo(this) &&
                formOf(b) == this) {
                b->click();
                e->accept();
                return;
            }
        }
    }
    QWidget::keyPressEvent(e);
}

bool base_form::focusNextPrevChild(bool next)
{
    if (auto* control = dynamic_cast<DataControl*>(QApplication::focusWidget());
        control && formOf(control->widget()) == this && !control->validateLeaving())
        return true;
    return QWidget::focusNextPrevChild(next);
}

} // namespace tt::fw
