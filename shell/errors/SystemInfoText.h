#pragma once

#include "libs/common/CallStack.h"
#include "platform/data/SessionReadout.h"
#include "programs/common/GlobalVariables.h"
#include "shell/errors/MachineInfo.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tt::shell {

// The moment of an error as the system-information text describes it. The collector
// (SystemInfoCollector.h) takes it from the running program; the text is made from it alone.

struct ActiveWindowFacts
{
    QString name;
    QString activeControl; // empty when the window has no active control
};

// A property of an open window: a plain value, or an array (rows of columns; one column for
// an array of one dimension).
struct FormProperty
{
    QString name;
    Value value;
    std::optional<std::vector<std::vector<Value>>> array;
    bool twoDimensions = false;
};

struct FormFacts
{
    QString name;
    std::vector<FormProperty> properties; // in the window's order, names as declared
    // The caption of the active page of the window's page frame pfMain, when it has one.
    std::optional<QString> pfMainActivePage;
};

struct SystemInfoSnapshot
{
    int errorNumber = 0;
    QString message;
    int line = 0;
    QString program;
    std::optional<ActiveWindowFacts> active;
    int sessionNumber = 1; // the data session described
    MachineInfo machine;
    QDateTime timeOfError;
    std::vector<fw::CallFrame> frames;         // outermost first
    std::vector<data::WorkAreaInfo> workAreas; // every one open in the session
    std::vector<GlobalVariable> globals;
    std::vector<FormFacts> forms; // the open windows in opening order
};

// The whole system-information text: error data, machine data, calling chain, the open
// tables of the session (sorted by alias; the suite's own tables and C_ and CRSSYSINFO
// aliases left out), the memory listing and the open windows' properties. Every line ends
// with CR LF but the error data's last; masked values never appear.
QString systemInfoText(const SystemInfoSnapshot& snapshot);

// The section of one table, for the session with that number.
QString GetTableData(const data::WorkAreaInfo& table, int sessionNumber);

// Whether the open-tables part lists the alias.
bool listsAlias(const QString& alias);

} // namespace tt::shell
