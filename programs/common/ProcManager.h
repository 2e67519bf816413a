#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tt {

// The process-wide, ordered list of loaded procedure modules, in which a procedure called
// by bare name is looked up. Its text form is the module names separated by commas, in
// search order; an empty text means no module is loaded. One thread: the user interface's.
class ProcedureModules
{
public:
    // The list in force, as text.
    static QString list();
    static QStringList names();
    // Replaces the list in force by exactly the modules the text names, in its order (each
    // once; blank items are dropped). An empty text unloads every module.
    static void setList(const QString& list);
    // Adds a module after the ones loaded, unless a module of that exact name is loaded.
    static void add(const QString& module);
    // A module of that exact name (ignoring letter case) is loaded.
    static bool isLoaded(const QString& module);
};

// Keeps the procedure modules a piece of code needs loaded for the object's lifetime: it
// remembers the list in force when it is made and puts that list back, as a whole, when it
// is released. A module added for good survives the release.
class ProcManager
{
public:
    ProcManager();
    ~ProcManager();
    ProcManager(const ProcManager&) = delete;
    ProcManager& operator=(const ProcManager&) = delete;

    // Loads the module unless its name already occurs in cCurrentProcList (a plain
    // substring, ignoring case, so a bare name is found in a longer file name). With
    // keepForGood the module is also added to the list the release restores.
    void AddProcFile(const QString& module, bool keepForGood = false);

    QString cPreviousProcList; // restored on release: the list at construction plus the modules kept for good
    QString cCurrentProcList;  // the list in force after this object's last change
};

// A new ProcManager, as the library hands it out.
std::unique_ptr<ProcManager> GetProcManagerObject();

} // namespace tt
