#pragma once

#include "communications/TavrelTransCore.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

namespace tt::test {

// One Batches row as the intake writes it.
struct BatchRow
{
    QDate date;
    int number = 0;
    QString type;
    QString origFileName;
    int claims = -1;
    QString status;
    bool operator==(const BatchRow&) const = default;
};

inline void PrintTo(const BatchRow& r, std::ostream* os)
{
    *os << r.date.toString(Qt::ISODate).toStdString() << " " << r.number << " " << r.type.toStdString() << " "
        << r.origFileName.toStdString() << " " << r.claims << " " << r.status.toStdString();
}

// A program folder with the transporter's database, the first clearinghouse selected, the
// site's external folders made, a fixed clock and scripted dialogs.
class ClaimsFixture : public ::testing::Test
{
protected:
    ProgramFolder folder;
    os::InstantClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0))};
    os::ScopedClock scopedClock{clock};
    ScriptedUi ui;
    comm::TavrelTransCore core;
    QString claimsIn;
    QString imagesIn;

    void SetUp() override
    {
        ASSERT_TRUE(core.Load());
        ASSERT_TRUE(core.SetCommProperties(1));
        claimsIn = folder.file(QStringLiteral("External/Claims/"));
        imagesIn = folder.file(QStringLiteral("External/XRays/"));
        QDir().mkpath(claimsIn);
        QDir().mkpath(imagesIn);
        setSite({{QStringLiteral("cCustomerId"), Value(QStringLiteral("123456"))},
                 {QStringLiteral("cExternal_Claim_Path"), Value(claimsIn)},
                 {QStringLiteral("cExternal_XRay_Path"), Value(imagesIn)}});
    }

    void setSite(const data::FieldValues& values)
    {
        ASSERT_TRUE(core.siteInfo().Replace(values));
        ASSERT_TRUE(core.siteInfo().TableUpdate(true, true));
    }
    void setChInfo(const data::FieldValues& values)
    {
        ASSERT_TRUE(core.chInfo().Replace(values));
        ASSERT_TRUE(core.chInfo().TableUpdate(true, true));
    }

    QString outBox() const { return core.claimsFolders().cOutBoxFolder; }
    QString inBox() const { return core.claimsFolders().cInBoxFolder; }

    static void put(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The plain files of a folder, by name.
    static QStringList names(const QString& folder)
    {
        QStringList list = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return list;
    }

    // The Batches rows not marked deleted, in the order written.
    std::vector<BatchRow> batchRows()
    {
        std::vector<BatchRow> rows;
        data::WorkArea& b = core.batches();
        EXPECT_TRUE(b.SetOrder());
        bool moved = bool(b.GoTop());
        EXPECT_TRUE(moved);
        for (; moved && !b.Eof(); moved = bool(b.Skip())) {
            rows.push_back({b.Field(u"dBatchDate").date(), int(b.Field(u"nBatchNumber").number()),
                            b.Field(u"cBatchType").text(), b.Field(u"cOrigFileName").text(),
                            int(b.Field(u"nClaims").number()), b.Field(u"cStatus").text()});
        }
        return rows;
    }
};

// Keeps the files of a folder from being deleted while it lives, also for root, whom
// permissions do not stop: the folder is made read-only and, for root, immutable.
class UndeletableFolder
{
public:
    explicit UndeletableFolder(QString path) : m_path(std::move(path))
    {
        QFile::setPermissions(m_path,
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        if (::geteuid() != 0) {
            m_active = true;
            return;
        }
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
        m_active = m_immutable;
    }
    ~UndeletableFolder()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup);
    }
    UndeletableFolder(const UndeletableFolder&) = delete;
    UndeletableFolder& operator=(const UndeletableFolder&) = delete;

    // False when nothing here can stop this user from deleting.
    bool active() const { return m_active; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_active = false;
};

} // namespace tt::test
