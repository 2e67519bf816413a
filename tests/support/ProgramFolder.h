#pragma once

#include "programs/common/Globals.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tt::test {

// A fresh program folder for one test: the folder globals point at it, the network
// identity is fixed, and the current folder is the program folder while the object lives.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString& identity = QStringLiteral("WS1 # tester"));
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const;                        // with a trailing separator
    QString file(const QString& relative) const; // path() + relative

    QByteArray read(const QString& relative) const;
    void write(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_previousCurrent;
    FolderGlobals m_previousGlobals;
};

// The project's source folder (for data files the program ships).
QString sourceDir();

} // namespace tt::test
