// Builds the database a first start puts in place, for the program's build to compile in.
//
//   tt_transporter_template <path>

#include "communications/TransporterDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tt_transporter_template path\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile::remove(path);
    if (auto built = tt::comm::buildTransporterDatabase(path); !built) {
        std::fprintf(stderr, "%s\n", qPrintable(built.error().message));
        return 1;
    }
    return 0;
}
