#include "programs/common/SettingsStore.h"

#include "platform/ini/ProfileFile.h"
#include "platform/os/NetworkIdentity.h"
#include "programs/common/AppObject.h"
#include "programs/common/SettingsKeys.h"
#include "tests/support/ProgramFolder.h"

#include <QDate>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using tt::Value;
using tt::test::ProgramFolder;

const Value kTT(u"TT"_s);

// A suite product's application object, as far as the store asks it.
class SuiteApp final : public tt::ApplicationObject
{
public:
    SuiteApp(QString appName, QString userId) : m_appName(std::move(appName)), m_userId(std::move(userId))
    {
        tt::setApplicationObject(this);
    }
    ~SuiteApp() override { tt::setApplicationObject(nullptr); }
    QString icAppName() const override { return m_appName; }
    QString icSystemName() const override { return u"QLS"_s; }
    QString currentUserId() const override { return m_userId; }

private:
    QString m_appName;
    QString m_userId;
};

QStringList visibleFiles(const ProgramFolder& folder)
{
    return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
}

TEST(SettingsStore, EmptyValuesGiveWayToDefaultsThatAreNotEmpty)
{
    struct Row
    {
        QByteArray stored; // the line in [S], or nothing
        Value defaultValue;
        QString returned;
        QByteArray after; // the line afterwards
    };
    const Row rows[] = {
        {"KEY=   ", u"Y"_s, u"Y"_s, "KEY=Y"},
        {"KEY=\"  \"", u"Y"_s, u"Y"_s, "KEY=Y"}, // quoted blanks are still empty
        {"KEY=\"\t\"", u"Y"_s, u"Y"_s, "KEY=Y"},
        {"KEY=N", u"Y"_s, u"N"_s, "KEY=N"},
        {"KEY=\" N \"", u"Y"_s, u" N "_s, "KEY=\" N \""},
        {"", u" \r\n\t"_s, QString(), ""}, // a default of blanks is no default
        {"", Value(), QString(), ""},
        {"", Value(5), QString(), ""}, // nor is one that is not text
        {"KEY=  ", QString(), QString(), "KEY=  "},
    };
    for (const Row& r : rows) {
        ProgramFolder folder;
        const auto file = [](const QByteArray& line) -> QByteArray {
            return "[S]\r\n" + line + (line.isEmpty() ? "" : "\r\n");
        };
        folder.write(u"TT.INI"_s, file(r.stored));
        EXPECT_EQ(tt::GetAppSetting(u"S"_s, u"KEY"_s, r.defaultValue, kTT), r.returned)
            << r.stored.constData();
        EXPECT_EQ(folder.read(u"TT.INI"_s), file(r.after)) << r.stored.constData();
    }
}

TEST(SettingsStore, MissingFilesGetTheirFirstContent)
{
    ProgramFolder folder;
    EXPECT_EQ(tt::GetAppSetting(u"COMMON"_s, u"LAST_CH_SELECTED"_s, Value(), kTT), QString());
    EXPECT_EQ(folder.read(u"TT.INI"_s), "[COMMON]\r\n");

    tt::SetAppSetting(u"DEFAULTS"_s, u"CUSTOMERID"_s, u"12345"_s, u"OTHER"_s);
    EXPECT_EQ(folder.read(u"OTHER.INI"_s), "[DEFAULTS]\r\nCUSTOMERID=12345\r\n");

    EXPECT_EQ(tt::GetWorkStationSetting(u"COMM_SETTINGS"_s, u"PARITY"_s, u"EVEN"_s), u"EVEN"_s);
    EXPECT_EQ(folder.read(u"WS1_SETTINGS.INI"_s), "[COMM_SETTINGS]\r\nPARITY=EVEN\r\n");

    // Without an application object the workstation name stands for the user.
    EXPECT_EQ(tt::GetUserSetting(u"DEFAULT_LOCATION"_s), u"1"_s);
    EXPECT_EQ(folder.read(u"WS1_USER_SETTINGS.INI"_s),
              "[USER_SETTINGS]\r\nDEFAULT_PATIENT_STATUS=1\r\nDEFAULT_LOCATION=1\r\n");
    tt::SetUserSetting(u"IMAGE_IMPORT_PATH"_s, u"/images/"_s);
    EXPECT_EQ(tt::GetUserSetting(u"image_import_path"_s), u"/images/"_s);
}

TEST(SettingsStore, AValueThatIsNotTextWritesNothing)
{
    ProgramFolder folder;
    tt::SetAppSetting(u"S"_s, u"K"_s, Value(5), kTT);
    tt::SetAppSetting(u"S"_s, u"K"_s, Value(), kTT);
    tt::SetWorkStationSetting(u"COMM_SETTINGS"_s, u"COM_PORT"_s, Value(true));
    tt::SetUserSetting(u"K"_s, Value(QDate(2026, 1, 2)));
    EXPECT_TRUE(visibleFiles(folder).isEmpty());

    folder.write(u"TT.INI"_s, "[S]\r\nK=1\r\n");
    tt::SetAppSetting(u"S"_s, u"K"_s, Value(2.0), kTT);
    EXPECT_EQ(folder.read(u"TT.INI"_s), "[S]\r\nK=1\r\n");
}

TEST(SettingsStore, HandMadeFilesKeepEveryOtherByte)
{
    ProgramFolder folder;
    const QByteArray handMade = "; edited by the practice\r\n"
                                "[dll_settings]\n"
                                "  Crypt = Y  \n"
                                "\n"
                                "[ENCRYPTION]\r\n"
                                "PGP = 'N'\r\n"
                                "NOTE=Caf\xE9 \x93quoted\x94 \x81\r\n";
    folder.write(u"TT.INI"_s, handMade);

    tt::SetAppSetting(u"DLL_SETTINGS"_s, u"CRYPT"_s, u"N"_s, kTT);
    EXPECT_EQ(tt::GetAppSetting(u"ENCRYPTION"_s, u"PGP"_s, u"Y"_s, kTT), u"N"_s);
    EXPECT_EQ(tt::GetAppSetting(u"ENCRYPTION"_s, u"NOTE"_s, Value(), kTT),
              u"Caf\u00E9 \u201Cquoted\u201D \u0081"_s);
    EXPECT_EQ(tt::GetAppSetting(u"COMMON"_s, u"ALLOW_XRAY_TRANSFER"_s, u"N"_s, kTT), u"N"_s);

    QByteArray expected = handMade;
    expected.replace("  Crypt = Y  \n", "  Crypt =N\n");
    expected.append("[COMMON]\r\nALLOW_XRAY_TRANSFER=N\r\n");
    EXPECT_EQ(folder.read(u"TT.INI"_s), expected);
}

TEST(SettingsStore, TheNextReadSeesAnotherProgramsEdit)
{
    ProgramFolder folder;
    EXPECT_EQ(tt::GetAppSetting(u"DLL_SETTINGS"_s, u"CRYPT"_s, u"Y"_s, kTT), u"Y"_s);
    folder.write(u"TT.INI"_s, "[DLL_SETTINGS]\r\nCRYPT=No\r\n");
    EXPECT_EQ(tt::GetAppSetting(u"DLL_SETTINGS"_s, u"CRYPT"_s, u"Y"_s, kTT), u"No"_s);
}

TEST(SettingsStore, ALineBreakNeverMakesAnotherKey)
{
    ProgramFolder folder;
    folder.write(u"TT.INI"_s, "[ENCRYPTION]\r\nPGP=N\r\n");
    tt::SetAppSetting(u"ENCRYPTION"_s, u"NOTE"_s, u"x\r\nPGP=Y"_s, kTT);
    tt::SetAppSetting(u"ENCRYPTION"_s, u"NOTE\nPGP"_s, u"Y"_s, kTT);
    EXPECT_EQ(tt::GetAppSetting(u"ENCRYPTION"_s, u"OTHER"_s, u"x\nPGP=Y"_s, kTT), u"x\nPGP=Y"_s);
    EXPECT_EQ(folder.read(u"TT.INI"_s), "[ENCRYPTION]\r\nPGP=N\r\n");

    tt::SetAppSetting(u"NEW\r\n[ENCRYPTION]"_s, u"PGP"_s, u"Y"_s, kTT);
    EXPECT_EQ(folder.read(u"TT.INI"_s), "[ENCRYPTION]\r\nPGP=N\r\n");
}

TEST(SettingsStore, FileNamesFollowTheIdentityAndTheApplicationObject)
{
    const struct
    {
        QString identity, workstation;
    } identities[] = {
        {u"WS1 # tester"_s, u"WS1"_s}, {u"  PC-7  #  bob"_s, u"PC-7"_s}, {u"LONELY"_s, QString()}};
    for (const auto& id : identities) {
        ProgramFolder folder(id.identity);
        EXPECT_EQ(tt::workstationName(), id.workstation);
        EXPECT_EQ(tt::workstationIniPath(), folder.file(id.workstation + u"_SETTINGS.INI"_s));
        EXPECT_EQ(tt::userIniPath(), folder.file(id.workstation + u"_USER_SETTINGS.INI"_s));
    }

    ProgramFolder folder(u"LONELY"_s);
    tt::GetWorkStationSetting(u"COMM_SETTINGS"_s, u"COM_PORT"_s, u"3"_s);
    tt::GetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, u"1"_s);
    EXPECT_EQ(visibleFiles(folder), (QStringList{u"_SETTINGS.INI"_s, u"_USER_SETTINGS.INI"_s}));

    // No INI name and no application object: the file cannot be named, so nothing is touched.
    EXPECT_EQ(tt::appIniPath(), std::nullopt);
    EXPECT_EQ(tt::GetAppSetting(u"FLAGS"_s, u"SEND_ERRORS_VIA_EMAIL"_s, u"Y"_s), u"Y"_s);
    tt::SetAppSetting(u"FLAGS"_s, u"SEND_ERRORS_VIA_EMAIL"_s, u"N"_s);
    EXPECT_EQ(visibleFiles(folder), (QStringList{u"_SETTINGS.INI"_s, u"_USER_SETTINGS.INI"_s}));

    // A suite product: its code names the application INI, its user the user INI.
    SuiteApp app(u"QLSDENT"_s, u" U01 "_s);
    EXPECT_EQ(tt::GetAppSetting(u"FLAGS"_s, u"SEND_ERRORS_VIA_EMAIL"_s, u"Y"_s), u"Y"_s);
    EXPECT_EQ(folder.read(u"QLSDENT.INI"_s), "[FLAGS]\r\nSEND_ERRORS_VIA_EMAIL=Y\r\n");
    EXPECT_EQ(tt::GetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, u"1"_s), u"1"_s);
    EXPECT_EQ(folder.read(u"U01_USER_SETTINGS.INI"_s),
              "[USER_SETTINGS]\r\nDEFAULT_PATIENT_STATUS=1\r\nDEFAULT_LOCATION=1\r\nMAIN_TOOLBAR_DOCK_"
              "POSITION=1\r\n");
    tt::SetAppSetting(u"FLAGS"_s, u"ERROR_REPORT_ADDRESS"_s, u"support@example.test"_s, kTT);
    EXPECT_EQ(folder.read(u"TT.INI"_s), "[FLAGS]\r\nERROR_REPORT_ADDRESS=support@example.test\r\n")
        << "a text INI name wins over the application code";
}

TEST(SettingsStore, ListedKeysGoToTheirFilesWithTheirDefaults)
{
    ProgramFolder folder;
    EXPECT_EQ(tt::readSetting(tt::keys::AesIv, kTT), u"00000000000000000000000000000000"_s);
    EXPECT_EQ(tt::readSetting(tt::keys::CustomerId, kTT), QString());
    EXPECT_EQ(tt::readSetting(tt::keys::ComPort), u"3"_s);
    EXPECT_EQ(tt::readSetting(tt::keys::ImageImportPath), QString());
    tt::writeSetting(tt::keys::MainToolbarDockPosition, u"2"_s);
    EXPECT_EQ(tt::readSettingWithDefault(tt::keys::GpgPath, tt::keys::sessionGpgPath(), kTT),
              folder.path() + u"GNUPG/"_s);

    EXPECT_EQ(
        folder.read(u"TT.INI"_s),
        QByteArray(
            "[DLL_SETTINGS]\r\nAES_IV=00000000000000000000000000000000\r\n[GNUPG_SETTINGS]\r\nGPGPATH=" +
            folder.path().toLatin1() + "GNUPG/\r\n"))
        << "a key without a default writes nothing to an existing file";
    EXPECT_EQ(folder.read(u"WS1_SETTINGS.INI"_s), "[COMM_SETTINGS]\r\nCOM_PORT=3\r\n");
    EXPECT_EQ(folder.read(u"WS1_USER_SETTINGS.INI"_s),
              "[USER_SETTINGS]\r\nDEFAULT_PATIENT_STATUS=1\r\nDEFAULT_LOCATION=1\r\nMAIN_TOOLBAR_DOCK_"
              "POSITION=2\r\n");
}

// Two real processes start on a folder without TT.INI and set different keys at once: the
// file is created once and keeps every key of both.
TEST(SettingsStore, ProcessesWritingAtOnceLoseNoKey)
{
    ProgramFolder folder;
    const QString go = folder.file(u"go"_s);
    const int count = 100;
    const QString prefixes[] = {u"A"_s, u"B"_s};

    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& prefix : prefixes) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(TT_SETTINGS_WRITE_HELPER),
                 {folder.path(), u"COMMON"_s, prefix, QString::number(count), go});
        ASSERT_TRUE(p->waitForStarted(10'000));
        processes.push_back(std::move(p));
    }
    folder.write(u"go"_s, {});
    for (auto& p : processes) {
        ASSERT_TRUE(p->waitForFinished(60'000));
        EXPECT_EQ(p->exitCode(), 0);
    }

    auto doc = tt::ini::IniFile::load(folder.file(u"TT.INI"_s));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->sections(), QStringList{u"COMMON"_s});
    for (const QString& prefix : prefixes) {
        for (int i = 0; i < count; ++i) {
            const QString key = prefix + QString::number(i);
            EXPECT_EQ(doc->value(u"COMMON", key), u'v' + QString::number(i)) << key.toStdString();
        }
    }
}

} // namespace
