#include "platform/os/Keystrokes.h"

#include <QByteArray>

#include <array>
#include <memory>
#include <optional>
#include <utility>

#ifdef TT_HAVE_XTEST
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's own macros for its types would otherwise replace ours.
#undef Status
#undef Bool
#undef None
#endif

namespace tt::os {

namespace {

// Names that may stand in braces, with the other spellings they are known by.
struct KeyName
{
    const char* name;
    const char* alias1;
    const char* alias2;
};

constexpr std::array<KeyName, 21> kKeyNames{{
    {"ENTER", nullptr, nullptr},    {"TAB", nullptr, nullptr},     {"ESC", "ESCAPE", nullptr},
    {"BACKSPACE", "BS", "BKSP"},    {"DELETE", "DEL", nullptr},    {"INSERT", "INS", nullptr},
    {"HOME", nullptr, nullptr},     {"END", nullptr, nullptr},     {"PGUP", nullptr, nullptr},
    {"PGDN", nullptr, nullptr},     {"UP", nullptr, nullptr},      {"DOWN", nullptr, nullptr},
    {"LEFT", nullptr, nullptr},     {"RIGHT", nullptr, nullptr},   {"BREAK", nullptr, nullptr},
    {"CAPSLOCK", nullptr, nullptr}, {"NUMLOCK", nullptr, nullptr}, {"SCROLLLOCK", nullptr, nullptr},
    {"PRTSC", nullptr, nullptr},    {"HELP", nullptr, nullptr},    {"SPACE", nullptr, nullptr},
}};

bool matches(const QString& upper, const char* spelling)
{
    return spelling && upper == QLatin1String(spelling);
}

// The canonical name of a braced key name; none when it is no key.
std::optional<QString> canonicalKeyName(const QString& name)
{
    const QString upper = name.toUpper();
    for (const KeyName& k : kKeyNames) {
        if (matches(upper, k.name) || matches(upper, k.alias1) || matches(upper, k.alias2))
            return QString::fromLatin1(k.name);
    }
    if (upper.size() >= 2 && upper.front() == u'F') {
        bool ok = false;
        const int n = upper.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 16 && upper.mid(1) == QString::number(n))
            return upper;
    }
    return std::nullopt;
}

} // namespace

Result<QList<KeyStroke>> parseKeys(const QString& keys)
{
    QList<KeyStroke> strokes;
    KeyStroke next;
    bool modifierPending = false;
    for (qsizetype i = 0; i < keys.size();) {
        const QChar c = keys.at(i);
        if (c == u'^' || c == u'+' || c == u'%') {
            (c == u'^' ? next.ctrl : c == u'+' ? next.shift : next.alt) = true;
            modifierPending = true;
            ++i;
            continue;
        }
        if (c == u'(' || c == u')')
            return fail(QStringLiteral("Key groups in parentheses are not supported: %1").arg(keys));
        if (c == u'}')
            return fail(QStringLiteral("Unmatched \"}\" in keys: %1").arg(keys));
        if (c == u'~') {
            next.key = QStringLiteral("ENTER");
            ++i;
        } else if (c == u'{') {
            if (keys.mid(i, 3) == QLatin1String("{}}")) {
                next.key = QStringLiteral("}");
                i += 3;
            } else {
                const qsizetype close = keys.indexOf(u'}', i + 1);
                if (close < 0)
                    return fail(QStringLiteral("Unclosed \"{\" in keys: %1").arg(keys));
                const QString name = keys.mid(i + 1, close - i - 1);
                if (name.size() == 1) {
                    next.key = name;
                } else if (name.contains(u' ')) {
                    return fail(QStringLiteral("Repeat counts are not supported: {%1}").arg(name));
                } else if (const std::optional<QString> canonical = canonicalKeyName(name)) {
                    next.key = *canonical;
                } else {
                    return fail(QStringLiteral("Unknown key name: {%1}").arg(name));
                }
                i = close + 1;
            }
        } else {
            next.key = QString(c);
            ++i;
        }
        strokes << next;
        next = KeyStroke{};
        modifierPending = false;
    }
    if (modifierPending)
        return fail(QStringLiteral("A modifier without a key ends the keys: %1").arg(keys));
    return strokes;
}

#ifdef TT_HAVE_XTEST

namespace {

struct DisplayCloser
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

KeySym namedKeySym(const QString& name)
{
    static const std::array<std::pair<const char*, KeySym>, 21> kSyms{{
        {"ENTER", XK_Return},
        {"TAB", XK_Tab},
        {"ESC", XK_Escape},
        {"BACKSPACE", XK_BackSpace},
        {"DELETE", XK_Delete},
        {"INSERT", XK_Insert},
        {"HOME", XK_Home},
        {"END", XK_End},
        {"PGUP", XK_Page_Up},
        {"PGDN", XK_Page_Down},
        {"UP", XK_Up},
        {"DOWN", XK_Down},
        {"LEFT", XK_Left},
        {"RIGHT", XK_Right},
        {"BREAK", XK_Break},
        {"CAPSLOCK", XK_Caps_Lock},
        {"NUMLOCK", XK_Num_Lock},
        {"SCROLLLOCK", XK_Scroll_Lock},
        {"PRTSC", XK_Print},
        {"HELP", XK_Help},
        {"SPACE", XK_space},
    }};
    for (const auto& [n, sym] : kSyms) {
        if (name == QLatin1String(n))
            return sym;
    }
    if (name.size() >= 2 && name.front() == u'F')
        return KeySym(XK_F1 + (name.mid(1).toInt() - 1));
    return NoSymbol;
}

// The key symbol of a character: Latin-1 characters are their own symbol, others the
// Unicode range of the symbols.
KeySym charKeySym(QChar c)
{
    const char32_t code = c.unicode();
    if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff))
        return KeySym(code);
    return KeySym(0x01000000 | code);
}

struct ResolvedKey
{
    KeyCode code = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

Result<ResolvedKey> resolve(Display* display, const KeyStroke& stroke)
{
    ResolvedKey r{0, stroke.ctrl, stroke.shift, stroke.alt};
    KeySym sym = NoSymbol;
    if (stroke.key.size() == 1) {
        const QChar c = stroke.key.front();
        // An upper-case letter is its lower-case key with Shift, as a typist makes it.
        if (c.isLetter() && c.isUpper()) {
            sym = charKeySym(c.toLower());
            r.shift = true;
        } else {
            sym = charKeySym(c);
        }
    } else {
        sym = namedKeySym(stroke.key);
    }
    if (sym == NoSymbol)
        return fail(QStringLiteral("Unknown key: %1").arg(stroke.key));
    r.code = XKeysymToKeycode(display, sym);
    if (r.code == 0)
        return fail(QStringLiteral("The key %1 cannot be typed on this keyboard").arg(stroke.key));
    if (XkbKeycodeToKeysym(display, r.code, 0, 0) != sym && XkbKeycodeToKeysym(display, r.code, 0, 1) == sym)
        r.shift = true;
    return r;
}

} // namespace

Status sendKeys(const QString& keys, const QString& displayName)
{
    const auto strokes = parseKeys(keys);
    if (!strokes)
        return tl::unexpected(strokes.error());
    const QByteArray name = displayName.toLocal8Bit();
    const DisplayPtr display(XOpenDisplay(name.isEmpty() ? nullptr : name.constData()));
    if (!display)
        return fail(QStringLiteral("There is no X display to send keys to"));
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor))
        return fail(QStringLiteral("The X display has no XTest extension"));

    // Everything is resolved before the first key goes down, so a bad key strikes nothing.
    QList<ResolvedKey> resolved;
    for (const KeyStroke& stroke : *strokes) {
        auto key = resolve(display.get(), stroke);
        if (!key)
            return tl::unexpected(key.error());
        resolved << *key;
    }
    const KeyCode ctrl = XKeysymToKeycode(display.get(), XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(display.get(), XK_Shift_L);
    const KeyCode alt = XKeysymToKeycode(display.get(), XK_Alt_L);
    auto strike = [&](KeyCode code, bool down) { XTestFakeKeyEvent(display.get(), code, down, CurrentTime); };
    for (const ResolvedKey& key : resolved) {
        const std::array<std::pair<bool, KeyCode>, 3> modifiers{
            {{key.ctrl, ctrl}, {key.shift, shift}, {key.alt, alt}}};
        for (const auto& [held, code] : modifiers) {
            if (held && code)
                strike(code, true);
        }
        strike(key.code, true);
        strike(key.code, false);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
            if (it->first && it->second)
                strike(it->second, false);
        }
    }
    XSync(display.get(), 0);
    return {};
}

#else

Status sendKeys(const QString& keys, const QString& displayName)
{
    (void)displayName;
    if (const auto strokes = parseKeys(keys); !strokes)
        return tl::unexpected(strokes.error());
    return fail(QStringLiteral("Keys cannot be sent on this system"));
}

#endif

Status sendKeys(const QString& keys)
{
    return sendKeys(keys, QString());
}

} // namespace tt::os
