#include "shell/ShellActions.h"

#include <map>

namespace tt::shell {

namespace {

template <class Action> std::map<QString, Action>& registry()
{
    static std::map<QString, Action> r;
    return r;
}

QString keyOf(const QString& text)
{
    return text.trimmed().toUpper();
}

template <class Action> void put(const QString& name, Action action)
{
    auto& r = registry<Action>();
    if (action)
        r[keyOf(name)] = std::move(action);
    else
        r.erase(keyOf(name));
}

template <class Action> const Action* get(const QString& name)
{
    auto& r = registry<Action>();
    auto it = r.find(keyOf(name));
    return it == r.end() ? nullptr : &it->second;
}

} // namespace

void registerMenuCommand(const QString& text, MenuCommand command)
{
    put(text, std::move(command));
}

void registerMenuCondition(const QString& text, MenuCondition condition)
{
    put(text, std::move(condition));
}

const MenuCommand* menuCommand(const QString& text)
{
    return get<MenuCommand>(text);
}

const MenuCondition* menuCondition(const QString& text)
{
    return get<MenuCondition>(text);
}

void registerMenuProgram(const QString& name, MenuProgram program)
{
    put(name, std::move(program));
}

const MenuProgram* menuProgram(const QString& name)
{
    return get<MenuProgram>(name);
}

void registerConsoleProgram(const QString& fileName, ConsoleProgram program)
{
    put(fileName, std::move(program));
}

const ConsoleProgram* consoleProgram(const QString& fileName)
{
    return get<ConsoleProgram>(fileName);
}

void registerToolBarClass(const QString& appId, ToolBarClass make)
{
    put(appId, std::move(make));
}

const ToolBarClass* toolBarClass(const QString& appId)
{
    return get<ToolBarClass>(appId);
}

} // namespace tt::shell
