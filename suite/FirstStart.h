#pragma once

#include "platform/core/Error.h"

#include <QString>

#include <functional>
#include <optional>

namespace tt::suite {

// The first supervisor a new installation asks for. The id is kept as Users.UserId keeps it
// (trimmed, upper case, one to four letters or digits); the password is taken as the login
// box takes it (at most 8 characters) and typed twice.
struct SupervisorEntry
{
    QString userId;
    QString userName;
    QString password;
    QString confirmation;
};
inline constexpr int kUserIdWidth = 4;
inline constexpr int kPasswordWidth = 8;

// What is wrong with the entry, as the window tells it; none when it can be stored.
std::optional<QString> supervisorEntryProblem(const SupervisorEntry& entry);

// Whether Security in the data folder holds a supervisor.
[[nodiscard]] Result<bool> hasSupervisor(const QString& dataFolder);
// Stores the entry as a supervisor, its password hashed as the login checks it.
[[nodiscard]] Status addSupervisor(const QString& dataFolder, const SupervisorEntry& entry);

// Asks the user for an entry, the problem with the last one shown; none when the user gave up.
using SupervisorPrompt = std::function<std::optional<SupervisorEntry>(const QString& problem)>;

enum class FirstStartOutcome { NothingToDo, SupervisorAdded, GivenUp, Failed };

// When the data folder holds no supervisor: the prompt until it gives a sound entry or is
// given up, then the supervisor stored.
FirstStartOutcome askFirstSupervisor(const QString& dataFolder, const SupervisorPrompt& prompt);

} // namespace tt::suite
