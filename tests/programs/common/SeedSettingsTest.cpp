#include "programs/common/SeedSettings.h"

#include "platform/core/Text.h"
#include "programs/common/SettingsStore.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The first start of the transporter in a program folder without INI files.
TEST(SeedSettings, FirstStartWritesTheDefaultsInOrder)
{
    tt::test::ProgramFolder folder; // network identity "WS1 # tester"
    tt::SeedSettings();

    const QByteArray app =
        "[DLL_SETTINGS]\r\nZIP=Y\r\nCRYPT=Y\r\nFTP=Y\r\nMAIL=Y\r\n[GNUPG_SETTINGS]\r\nGPGPATH=" +
        tt::toCp1252(folder.path()) + "GNUPG/\r\n";
    EXPECT_EQ(folder.read(u"TT.INI"_s), app);
    EXPECT_EQ(folder.read(u"WS1_SETTINGS.INI"_s),
              "[COMM_SETTINGS]\r\nCOM_PORT=3\r\nDATABITS=8\r\nSTOPBITS=1\r\nPARITY=EVEN\r\n")
        << "INIT_STRING's default is a blank and a line end, which writes nothing";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{u"TT.INI"_s, u"WS1_SETTINGS.INI"_s}))
        << "no user INI";

    // A later start keeps what is there, also values the user changed.
    folder.write(u"TT.INI"_s, QByteArray(app).replace("CRYPT=Y", "CRYPT=N"));
    tt::SeedSettings();
    EXPECT_EQ(folder.read(u"TT.INI"_s), QByteArray(app).replace("CRYPT=Y", "CRYPT=N"));
    EXPECT_EQ(tt::GetAppSetting(u"DLL_SETTINGS"_s, u"CRYPT"_s, u"Y"_s, u"TT"_s), u"N"_s);
}

} // namespace
