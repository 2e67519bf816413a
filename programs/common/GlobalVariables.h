#pragma once

#include "platform/core/Value.h"

#include <QString>

#include <functional>
#include <vector>

namespace tt {

// The program's named globals as the error report lists them (its memory listing): the
// library's folder and suite globals, goApp and goErrorHandler, and what other parts
// register.
struct GlobalVariable
{
    QString name;
    Value value;
    bool secret = false;                   // never listed with its value
    QString scope = QStringLiteral("Pub"); // public: every global here is

    // The type letter of the value: C, N, L, D, T, O, or U for none.
    QChar typeLetter() const;
};

using GlobalVariableSource = std::function<std::vector<GlobalVariable>()>;

// Adds the globals a part keeps, read each time the list is asked for; an empty source
// removes the part's entry.
void registerGlobalVariables(const QString& part, GlobalVariableSource source);
// Every global now: the library's own first, then the registered parts' in the order they
// registered.
std::vector<GlobalVariable> globalVariables();

class ScopedGlobalVariables
{
public:
    ScopedGlobalVariables(QString part, GlobalVariableSource source);
    ~ScopedGlobalVariables();
    ScopedGlobalVariables(const ScopedGlobalVariables&) = delete;
    ScopedGlobalVariables& operator=(const ScopedGlobalVariables&) = delete;

private:
    QString m_part;
};

} // namespace tt
