#include "programs/common/ProcManager.h"

#include "platform/core/Text.h"

namespace tt {

namespace {

QStringList& loaded()
{
    static QStringList modules;
    return modules;
}

} // namespace

QString ProcedureModules::list()
{
    return loaded().join(u',');
}

QStringList ProcedureModules::names()
{
    return loaded();
}

void ProcedureModules::setList(const QString& text)
{
    QStringList modules;
    for (const QString& item : text.split(u',')) {
        const QString name = trimBlanks(item);
        if (!name.isEmpty() && !modules.contains(name, Qt::CaseInsensitive))
            modules << name;
    }
    loaded() = modules;
}

void ProcedureModules::add(const QString& module)
{
    const QString name = trimBlanks(module);
    // A comma would split the name in the list's text.
    if (name.isEmpty() || name.contains(u',') || isLoaded(name))
        return;
    loaded() << name;
}

bool ProcedureModules::isLoaded(const QString& module)
{
    return loaded().contains(trimBlanks(module), Qt::CaseInsensitive);
}

ProcManager::ProcManager() : cPreviousProcList(ProcedureModules::list()), cCurrentProcList(cPreviousProcList)
{}

ProcManager::~ProcManager()
{
    ProcedureModules::setList(cPreviousProcList);
}

void ProcManager::AddProcFile(const QString& module, bool keepForGood)
{
    if (!cCurrentProcList.contains(module, Qt::CaseInsensitive)) {
        ProcedureModules::add(module);
        cCurrentProcList = ProcedureModules::list();
    }
    if (keepForGood) {
        ProcedureModules::setList(cPreviousProcList);
        ProcedureModules::add(module);
        cPreviousProcList = ProcedureModules::list();
        ProcedureModules::setList(cCurrentProcList);
    }
}

std::unique_ptr<ProcManager> GetProcManagerObject()
{
    return std::make_unique<ProcManager>();
}

} // namespace tt
