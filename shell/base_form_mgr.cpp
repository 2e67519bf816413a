/*
 * Opens windows by name, gives them their ids, and closes them again. LoadForm and LoadFormTo
 * share openByName, which turns the argument text into values before the window is made with this
 * manager as its forms manager. RegisterForm hands out an id and acceptForm keeps a weak pointer,
 * so entries of windows that have ended stay in oForms as nulls and the readers skip them. The
 * closing methods go through release, which also closes the window's toolbars and frees its
 * parking place.
 */
#include "shell/base_form_mgr.h"

#include "programs/common/FormsByName.h"
#include "shell/base_app.h"

#include <QLoggingCategory>

#include <functional>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcForms, "tt.shell.forms")

std::optional<Value> literal(const QString& text)
{
    const QString t = text.trimmed();
    const QString upper = t.toUpper();
    if (upper == QLatin1String(".T."))
        return Value(true);
    if (upper == QLatin1String(".F."))
        return Value(false);
    if (upper == QLatin1String(".NULL."))
        return Value();
    // Two characters at least, so that a lone quote is not taken as both ends of a text. Only the
    // delimiters are cut: blanks inside them stay.
    if (t.size() >= 2 &&
        ((t.front() == u'"' && t.back() == u'"') || (t.front() == u'\'' && t.back() == u'\'') ||
         (t.front() == u'[' && t.back() == u']')))
        return Value(t.mid(1, t.size() - 2));
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (ok && !t.isEmpty())
        return Value(number);
    return std::nullopt;
}

} // namespace

// Splits at commas outside quotes: 5, 'a,b', .T. gives the number 5, the text a,b and true. Blank
// input is an empty list, but an empty item, as in 1,,2 or after a closing comma, is no literal
// and fails the whole text.
std::optional<std::vector<Value>> parseFormArguments(const QString& lcParms)
{
    std::vector<Value> values;
    if (lcParms.trimmed().isEmpty())
        return values;
    QString item;
    // The closing character being waited for; null outside a quoted text.
    QChar quote;
    auto take = [&]() -> bool {
        const std::optional<Value> v = literal(item);
        if (!v)
            return false;
        values.push_back(*v);
        item.clear();
        return true;
    };
    for (QChar c : lcParms) {
        if (!quote.isNull()) {
            item += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            item += c;
        } else if (c == u'[') {
            // A bracket closes with a different character, so the closing one is stored; a second
            // opening bracket inside is plain text.
            quote = u']';
            item += c;
        } else if (c == u',') {
            if (!take())
                return std::nullopt;
        } else {
            item += c;
        }
    }
    // The last item has no comma after it and is taken here, unless a quote was left open.
    if (!quote.isNull() || !take())
        return std::nullopt;
    return values;
}

namespace {

// The console id (none for an empty one), then the literals of lcParms; none, and a warning,
// when lcParms holds anything else.
std::optional<std::vector<Value>> openingArguments(const QString& name, std::optional<int> consoleId,
                                                   const QString& lcParms)
{
    const std::optional<std::vector<Value>> extra = parseFormArguments(lcParms);
    if (!extra) {
        qCWarning(lcForms) << "window" << name << "not opened: its arguments are not literals:" << lcParms;
        return std::nullopt;
    }
    // The console always fills the first position, as null when absent or 0, so the literals start
    // at the second: console 7 with 'A',2 gives 7, A, 2.
    std::vector<Value> args{consoleId && *consoleId != 0 ? Value(*consoleId) : Value()};
    args.insert(args.end(), extra->begin(), extra->end());
    return args;
}

// What LoadForm and LoadFormTo share: false without a name; 0 (with a warning) when the
// arguments are not literals or the window did not open; else what open answers for them.
Value openByName(const QString& name, std::optional<int> consoleId, const QString& lcParms,
                 const std::function<Result<Value>(const std::vector<Value>&)>& open)
{
    if (name.trimmed().isEmpty())
        return Value(false);
    const std::optional<std::vector<Value>> args = openingArguments(name, consoleId, lcParms);
    if (!args)
        return Value(0);
    Result<Value> opened = open(*args);
    if (!opened) {
        qCWarning(lcForms) << "no window" << name << opened.error().message;
        return Value(0);
    }
    return *opened;
}

} // namespace

base_form_mgr::base_form_mgr(base_app& owner, QObject* parent) : base_gui_mgr(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("oFormsMgr"));
}

// release asks m_owner for its toolbar manager, so the owner must still be usable when this runs.
base_form_mgr::~base_form_mgr()
{
    (void)CloseAllForms();
}

// Forgets the windows without closing them. The id counter goes on, so ids given earlier are not
// given again.
bool base_form_mgr::Init()
{
    iaMinForms = {MinPlace{}};
    oForms.clear();
    return true;
}

int base_form_mgr::GetFormId()
{
    // Counting starts at 1, which leaves 0 free to mean no form.
    return inFormId++;
}

int base_form_mgr::RegisterForm(QObject* window)
{
    (void)window;
    return GetFormId();
}

void base_form_mgr::acceptForm(QObject* window, int formId)
{
    (void)formId;
    // The id is not stored beside the window: lookups ask the window itself through managedFormId.
    oForms.emplace_back(window);
}

void base_form_mgr::refuseForm(int formId)
{
    // A refused window may have taken its data-entry toolbar already.
    if (ToolBarManager* toolbars = m_owner.oToolBarMgr())
        toolbars->CloseToolBars(formId);
}

// The cast drops both ended windows and objects that are not a ManagedWindow. The plain pointers
// returned are good only until a window is released.
std::vector<ManagedWindow*> base_form_mgr::openWindows() const
{
    std::vector<ManagedWindow*> open;
    for (const QPointer<QObject>& form : oForms) {
        if (auto* w = dynamic_cast<ManagedWindow*>(form.data()))
            open.push_back(w);
    }
    return open;
}

void base_form_mgr::release(ManagedWindow* window)
{
    // Read the id first: the window may be gone after releaseManaged, and the toolbars and parking
    // place are still found by it.
    const int id = window->managedFormId();
    window->releaseManaged();
    if (ToolBarManager* toolbars = m_owner.oToolBarMgr())
        toolbars->CloseToolBars(id);
    UnPlaceMin(id);
}

bool base_form_mgr::CloseForm(int tnFormId)
{
    if (tnFormId == 0)
        return true;
    for (ManagedWindow* w : openWindows()) {
        if (w->managedFormId() == tnFormId) {
            release(w);
            // Stop here: the release may have ended other windows in this list of plain pointers.
            break;
        }
    }
    return true;
}

bool base_form_mgr::CloseConsoleForms(int tnConsoleId)
{
    // Each release may close others: look the windows up again after every one.
    std::vector<QPointer<QObject>> matching;
    for (const QPointer<QObject>& form : oForms) {
        auto* w = dynamic_cast<ManagedWindow*>(form.data());
        if (w && w->managedConsoleId() == tnConsoleId)
            matching.push_back(form);
    }
    // A window ended by an earlier release reads as null here and is passed over.
    for (const QPointer<QObject>& form : matching) {
        if (auto* w = dynamic_cast<ManagedWindow*>(form.data()))
            release(w);
    }
    return true;
}

bool base_form_mgr::CloseAllForms()
{
    // Works on a copy, because closing a window may change oForms while the loop runs.
    const std::vector<QPointer<QObject>> all = oForms;
    for (const QPointer<QObject>& form : all) {
        if (auto* w = dynamic_cast<ManagedWindow*>(form.data()))
            release(w);
    }
    return true;
}

QObject* base_form_mgr::GetReference(int lnFormId) const
{
    if (lnFormId == 0)
        return nullptr;
    for (const QPointer<QObject>& form : oForms) {
        auto* w = dynamic_cast<ManagedWindow*>(form.data());
        if (w && w->managedFormId() == lnFormId)
            return form.data();
    }
    return nullptr;
}

Value base_form_mgr::LoadForm(const QString& lcFormName, std::optional<int> lnConsoleID,
                              const QString& lcParms)
{
    return openByName(lcFormName, lnConsoleID, lcParms, [&](const std::vector<Value>& args) -> Result<Value> {
        auto made = CreateFormByName(lcFormName, this, args);
        if (!made)
            return tl::unexpected(made.error());
        auto* window = dynamic_cast<ManagedWindow*>(*made);
        if (!window)
            return Value(0);
        // The toolbar is loaded under the window's form id, the same id release and refuseForm
        // later close it by.
        if (window->isDataEntryWindow()) {
            if (ToolBarManager* toolbars = m_owner.oToolBarMgr())
                window->setDataToolBar(
                    toolbars->LoadToolBar(QStringLiteral("DE_TB"), window->managedFormId()));
        }
        return Value(window->managedFormId());
    });
}

// Answers with the value DoFormByName returns, not with a form id, and loads no data-entry
// toolbar.
Value base_form_mgr::LoadFormTo(const QString& lcFormName, std::optional<int> lnConsoleID,
                                const QString& lcParms)
{
    return openByName(lcFormName, lnConsoleID, lcParms,
                      [&](const std::vector<Value>& args) { return DoFormByName(lcFormName, this, args); });
}

int base_form_mgr::CreateForm(const QString& lcFormClassName)
{
    // Passes the number 0 as the only argument, where openingArguments would pass null.
    auto made = CreateFormByName(lcFormClassName, this, {Value(0)});
    auto* window = made ? dynamic_cast<ManagedWindow*>(*made) : nullptr;
    return window ? window->managedFormId() : 0;
}

// Takes the first free row, or a new one, and turns its index into a place: ten rows to a column,
// 25 apart, columns 160 apart. Index 0 gives top 2, left 2; index 12 gives r 3 and c 2, so top 52,
// left 162.
void base_form_mgr::PlaceMin(QObject* window, int formId)
{
    size_t k = 0;
    while (k < iaMinForms.size() && iaMinForms[k].formId != 0)
        ++k;
    if (k == iaMinForms.size())
        iaMinForms.emplace_back();
    const int r = int(k % 10) + 1;
    const int c = int(k / 10) + 1;
    iaMinForms[k] = MinPlace{formId, (r - 1) * 25 + 2, (c - 1) * 160 + 2};
    if (auto* w = dynamic_cast<ManagedWindow*>(window))
        w->moveManaged(iaMinForms[k].left, iaMinForms[k].top);
}

void base_form_mgr::UnPlaceMin(int tnFormId)
{
    for (MinPlace& place : iaMinForms) {
        // Free rows hold id 0, so 0 must not match. The row is blanked rather than erased, which
        // keeps the other windows' indexes and places.
        if (place.formId == tnFormId && tnFormId != 0) {
            place = MinPlace{};
            return;
        }
    }
}

} // namespace tt::shell
