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
// application object that has a forms manager, takes the window's form id.
FormRegistration registerForm(QObject* window, std::optional<int> consoleId);
// Once the window's initialisation accepted it: the forms manager keeps it and, for a console
// id above 0, it counts into that open console when there is one. A window refused after it
// took its form id is handed back instead.
void acceptRegisteredForm(QObject* window, const FormRegistration& registration);
void refuseRegisteredForm(const FormRegistration& registration);

// The root window's query-unload step: with an application object, asks its forms manager to
// close the window's form id (0, never registered, matches none).
void closeRegisteredForm(int inFormId);

} // namespace tt::fw
