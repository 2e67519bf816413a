#include "programs/common/FormsByName.h"

#include <map>

namespace tt {

namespace {
// The runtime's "file does not exist".
constexpr int kFileDoesNotExist = 1;

template <class Entry> std::map<QString, Entry>& registry()
{
    static std::map<QString, Entry> forms;
    return forms;
}

template <class Entry> void registerEntry(const QString& name, Entry entry)
{
    const QString key = name.trimmed().toUpper();
    if (entry)
        registry<Entry>()[key] = std::move(entry);
    else
        registry<Entry>().erase(key);
}

// A copy of the entry: the window may register or remove windows while it is open.
template <class Entry> Result<Entry> entryOf(const QString& name)
{
    const auto& all = registry<Entry>();
    const auto it = all.find(name.trimmed().toUpper());
    if (it == all.end())
        return fail(QStringLiteral("File '%1' does not exist.").arg(name.trimmed()), kFileDoesNotExist);
    return it->second;
}
} // namespace

void registerNamedForm(const QString& name, NamedFormOpener opener)
{
    registerEntry(name, std::move(opener));
}

void registerNamedWindow(const QString& name, NamedWindowMaker maker)
{
    registerEntry(name, std::move(maker));
}

Result<Value> DoFormByName(const QString& name, QObject* opener, const std::vector<Value>& args)
{
    return entryOf<NamedFormOpener>(name).map(
        [&](const NamedFormOpener& open) { return open(opener, args); });
}

Result<QObject*> CreateFormByName(const QString& name, QObject* opener, const std::vector<Value>& args)
{
    return entryOf<NamedWindowMaker>(name).map(
        [&](const NamedWindowMaker& make) { return make(opener, args); });
}

ScopedNamedForm::ScopedNamedForm(QString name, NamedFormOpener opener) : m_name(std::move(name))
{
    registerNamedForm(m_name, std::move(opener));
}

ScopedNamedForm::~ScopedNamedForm()
{
    registerNamedForm(m_name, {});
}

ScopedNamedWindow::ScopedNamedWindow(QString name, NamedWindowMaker maker) : m_name(std::move(name))
{
    registerNamedWindow(m_name, std::move(maker));
}

ScopedNamedWindow::~ScopedNamedWindow()
{
    registerNamedWindow(m_name, {});
}

} // namespace tt
