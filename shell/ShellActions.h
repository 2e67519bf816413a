#pragma once

#include "platform/core/Value.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;

namespace tt::shell {

// The named C++ actions a suite product (or a test) supplies to the shell, in place of the
// command texts and programs the menu table and QLSApps name. Registering an empty action
// removes the name.

// Menu commands (a bar's COMMAND) and conditions (SKIPFOR), keyed by the text trimmed and
// upper-cased.
using MenuCommand = std::function<void()>;
using MenuCondition = std::function<bool()>;
void registerMenuCommand(const QString& text, MenuCommand command);
void registerMenuCondition(const QString& text, MenuCondition condition);
const MenuCommand* menuCommand(const QString& text);
const MenuCondition* menuCondition(const QString& text);

// Menu programs (icMenuProgram, icAdditionalMenuProc), by name ignoring case; they receive
// the main window.
using MenuProgram = std::function<void(QObject* mainWindow)>;
void registerMenuProgram(const QString& name, MenuProgram program);
const MenuProgram* menuProgram(const QString& name);

// Console programs, by file name ignoring case (what QLSApps.File2Run names, or
// "<console>.app"); they receive the launch parameter as their one argument, or none.
using ConsoleProgram = std::function<void(const std::vector<Value>& arguments)>;
void registerConsoleProgram(const QString& fileName, ConsoleProgram program);
const ConsoleProgram* consoleProgram(const QString& fileName);

// Toolbar classes, by the APPID of their MastMenu row (trimmed, ignoring case): made for the
// main window, giving back the toolbar (a ToolBarObject) or null.
using ToolBarClass = std::function<QObject*(QObject* mainWindow)>;
void registerToolBarClass(const QString& appId, ToolBarClass make);
const ToolBarClass* toolBarClass(const QString& appId);

} // namespace tt::shell
