#include "programs/common/Globals.h"
#include "programs/common/SettingsStore.h"
#include "tests/support/GoFile.h"

#include <QString>

// tt_settings_write_helper <program folder> <section> <key prefix> <count> <go file>
// Waits for the go file, then sets <prefix>0..<prefix>count-1 = v0.. in TT.INI.
int main(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    tt::setFolders(tt::FolderGlobals::forProgramFolder(QString::fromLocal8Bit(argv[1])));
    const QString section = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    const QString go = QString::fromLocal8Bit(argv[5]);

    if (!tt::test::waitForGoFile(go))
        return 3;
    const tt::Value iniName(tt::folders().gcIniFileName);
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        tt::SetAppSetting(section, prefix + n, QString(u'v' + n), iniName);
    }
    return 0;
}
