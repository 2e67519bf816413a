#include "shell/ui/EditActions.h"

#include "libs/common/ui/base_form.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace tt::shell {

namespace {

QString g_lastFind;

// Finds the text after the cursor (from the start when it is not found after it) and selects
// it; false when the widget does not hold it.
bool findIn(QWidget* target, const QString& text)
{
    if (text.isEmpty())
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        const QString all = line->text();
        qsizetype at = all.indexOf(text, line->cursorPosition(), Qt::CaseInsensitive);
        if (at < 0)
            at = all.indexOf(text, 0, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        line->setSelection(int(at), int(text.size()));
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        if (plain->find(text))
            return true;
        plain->moveCursor(QTextCursor::Start);
        return plain->find(text);
    }
    if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        if (rich->find(text))
            return true;
        rich->moveCursor(QTextCursor::Start);
        return rich->find(text);
    }
    return false;
}

void replaceSelection(QWidget* target, const QString& with)
{
    if (auto* line = qobject_cast<QLineEdit*>(target); line && line->hasSelectedText())
        line->insert(with);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(target); plain && plain->textCursor().hasSelection())
        plain->insertPlainText(with);
    else if (auto* rich = qobject_cast<QTextEdit*>(target); rich && rich->textCursor().hasSelection())
        rich->insertPlainText(with);
}

// The small find window: the text to look for, for Replace what to put in its place.
class EditFind : public fw::base_form
{
public:
    EditFind(QWidget* target, bool replacing) : m_target(target), m_replacing(replacing)
    {
        setObjectName(QStringLiteral("EditFind"));
        setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
        setWindowFlags(Qt::Tool);
    }
    QLineEdit* txtFind = nullptr;
    QLineEdit* txtReplace = nullptr;

protected:
    void createControls() override
    {
        resize(300, m_replacing ? 110 : 80);
        txtFind = new QLineEdit(g_lastFind, this);
        txtFind->setObjectName(QStringLiteral("txtFind"));
        txtFind->setGeometry(10, 10, 180, 24);
        auto* cmdFind = new QPushButton(QStringLiteral("Find &Next"), this);
        cmdFind->setObjectName(QStringLiteral("cmdFind"));
        cmdFind->setGeometry(200, 10, 90, 26);
        cmdFind->setDefault(true);
        connect(cmdFind, &QPushButton::clicked, this, [this] {
            g_lastFind = txtFind->text();
            (void)findIn(m_target, g_lastFind);
        });
        if (m_replacing) {
            txtReplace = new QLineEdit(this);
            txtReplace->setObjectName(QStringLiteral("txtReplace"));
            txtReplace->setGeometry(10, 44, 180, 24);
            auto* cmdReplace = new QPushButton(QStringLiteral("&Replace"), this);
            cmdReplace->setObjectName(QStringLiteral("cmdReplace"));
            cmdReplace->setGeometry(200, 44, 90, 26);
            connect(cmdReplace, &QPushButton::clicked, this, [this] {
                g_lastFind = txtFind->text();
                replaceSelection(m_target, txtReplace->text());
                (void)findIn(m_target, g_lastFind);
            });
        }
    }

private:
    QPointer<QWidget> m_target;
    bool m_replacing;
};

} // namespace

QString lastFindText()
{
    return g_lastFind;
}

bool runEditAction(const QString& kind, QWidget* target)
{
    auto* line = qobject_cast<QLineEdit*>(target);
    auto* plain = qobject_cast<QPlainTextEdit*>(target);
    auto* rich = qobject_cast<QTextEdit*>(target);
    if (!line && !plain && !rich)
        return false;
    auto each = [&](auto call) {
        if (line)
            call(line);
        else if (plain)
            call(plain);
        else
            call(rich);
    };
    if (kind == QLatin1String("UNDO"))
        each([](auto* w) { w->undo(); });
    else if (kind == QLatin1String("REDO"))
        each([](auto* w) { w->redo(); });
    else if (kind == QLatin1String("CUT"))
        each([](auto* w) { w->cut(); });
    else if (kind == QLatin1String("COPY"))
        each([](auto* w) { w->copy(); });
    else if (kind == QLatin1String("PASTE"))
        each([](auto* w) { w->paste(); });
    else if (kind == QLatin1String("CLEAR"))
        replaceSelection(target, QString());
    else if (kind == QLatin1String("FINDAGAIN"))
        return findIn(target, g_lastFind);
    else if (kind == QLatin1String("FIND") || kind == QLatin1String("REPLACE"))
        return fw::base_form::open<EditFind>(std::nullopt, target, kind == QLatin1String("REPLACE")) !=
               nullptr;
    return true;
}

void setUpEditAction(QAction* action, const QString& kind, const QString& key)
{
    action->setObjectName(kind);
    if (!key.isEmpty()) {
        action->setShortcut(QKeySequence(key, QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(action, &QAction::triggered, action,
                     [kind] { (void)runEditAction(kind, QApplication::focusWidget()); });
}

} // namespace tt::shell
