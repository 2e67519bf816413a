#include "platform/ini/ProfileFile.h"
#include "tests/support/GoFile.h"

#include <QString>

#include <cstdio>

// tt_ini_write_helper <file> <section> <key prefix> <count> <go file>
// Waits for the go file, then writes <prefix>0..<prefix>count-1 = v0.. one key at a time.
int main(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    const QString go = QString::fromLocal8Bit(argv[5]);

    if (!tt::test::waitForGoFile(go))
        return 3;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        if (auto written = tt::ini::writeProfileString(file, section, prefix + n, u'v' + n); !written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error().message));
            return 1;
        }
    }
    return 0;
}
