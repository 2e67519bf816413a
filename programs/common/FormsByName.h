#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;

namespace tt {

// Windows that are opened by their name ("CityLookup", "PreDefText", "Error"): the suite
// registers them, callers open them modally with arguments (the console id first) and
// receive the window's result when it unloads.
using NamedFormOpener = std::function<Value(QObject* opener, const std::vector<Value>& args)>;

// Registers (an empty opener removes) the window of that name, compared ignoring case.
void registerNamedForm(const QString& name, NamedFormOpener opener);

// Opens the window of that name modally and waits for its result; error 1 when no window is
// registered under the name.
[[nodiscard]] Result<Value> DoFormByName(const QString& name, QObject* opener,
                                         const std::vector<Value>& args);

// Windows made by their name and kept open (a product's main window, its splash): the
// maker opens the window with the arguments and gives it back; null when it was refused.
using NamedWindowMaker = std::function<QObject*(QObject* opener, const std::vector<Value>& args)>;

// Registers (an empty maker removes) the kept window of that name, compared ignoring case.
void registerNamedWindow(const QString& name, NamedWindowMaker maker);

// Makes the window of that name without waiting for it; null when it refused itself, error
// 1 when no window is registered under the name.
[[nodiscard]] Result<QObject*> CreateFormByName(const QString& name, QObject* opener,
                                                const std::vector<Value>& args);

// A registration for the life of a scope.
class ScopedNamedForm
{
public:
    ScopedNamedForm(QString name, NamedFormOpener opener);
    ~ScopedNamedForm();
    ScopedNamedForm(const ScopedNamedForm&) = delete;
    ScopedNamedForm& operator=(const ScopedNamedForm&) = delete;

private:
    QString m_name;
};

class ScopedNamedWindow
{
public:
    ScopedNamedWindow(QString name, NamedWindowMaker maker);
    ~ScopedNamedWindow();
    ScopedNamedWindow(const ScopedNamedWindow&) = delete;
    ScopedNamedWindow& operator=(const ScopedNamedWindow&) = delete;

private:
    QString m_name;
};

} // namespace tt
