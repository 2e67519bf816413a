#pragma once

#include <optional>

class QObject;

namespace tt::fw {

// The console id a window keeps when it is opened without one.
inline constexpr int kNoConsoleGiven = 9999;

// What a window's initialisation leaves on it: its console and its form id.
struct FormRegistration
{
    int inConsoleId = 0; // 0: no console; 9999: opened without one
    int inFormId = 0;    // 0 while unregistered
};

// The root window's initialisation: keeps the console id (9999 without one); with an
// application object that has a forms manager, registers the window and, for a console id
// above 0, counts it into that open console when there is one.
FormRegistration registerForm(QObject* window, std::optional<int> consoleId);

// The root window's query-unload step: with an application object, asks its forms manager to
// close the window's form id (0, never registered, matches none).
void closeRegisteredForm(int inFormId);

} // namespace tt::fw
