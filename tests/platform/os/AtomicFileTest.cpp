#include "platform/os/AtomicFile.h"

#include "platform/os/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QStringList folderContent(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicFile, NothingCarriesTheFinalNameBeforeTheCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"TT.INI"_s);
    {
        auto file = tt::os::AtomicFile::create(path);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(file->write("[A]\r\n"));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(file->temporaryPath().startsWith(dir.path() + u"/."_s)) << "hidden, in the same folder";
    }
    EXPECT_TRUE(folderContent(dir.path()).isEmpty()) << "a dropped file leaves nothing";

    ASSERT_TRUE(tt::os::writeFileAtomically(path, "one"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
    ASSERT_TRUE(tt::os::writeFileAtomically(path, "two"));
    EXPECT_FALSE(tt::os::writeFileAtomically(path, "three", tt::os::ExistingTarget::Refuse));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "two");
    EXPECT_EQ(QFile::permissions(path) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup)
        << "a replaced file keeps its permissions";
    EXPECT_EQ(folderContent(dir.path()), QStringList{u"TT.INI"_s});
}

TEST(AtomicFile, AnOwnerOnlyFileIsNeverReadableByOthers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"REQUEST.ERQ"_s);
    ASSERT_TRUE(tt::os::writeFileAtomically(path, "old"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    auto file = tt::os::AtomicFile::create(path, tt::os::FileAccess::OwnerOnly);
    ASSERT_TRUE(file.has_value());
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    EXPECT_EQ(QFile::permissions(file->temporaryPath()) & 0x7077, ownerOnly) << "from its first byte on";
    ASSERT_TRUE(file->write("secret"));
    ASSERT_TRUE(file->commit(tt::os::ExistingTarget::Replace));
    EXPECT_EQ(QFile::permissions(path) & 0x7077, ownerOnly) << "not the permissions of the file replaced";
}

TEST(FileLock, ASecondHolderWaitsUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(u".TT.INI.lock"_s);
    auto first = tt::os::FileLock::acquire(lockPath, 1s);
    ASSERT_TRUE(first.has_value());
    auto second = tt::os::FileLock::acquire(lockPath, 50ms);
    ASSERT_FALSE(second.has_value());
    EXPECT_TRUE(second.error().message.contains(u"Timed out"_s));
    first->release();
    EXPECT_TRUE(tt::os::FileLock::acquire(lockPath, 50ms).has_value());
    EXPECT_FALSE(tt::os::FileLock::acquire(dir.filePath(u"no/such/.lock"_s), 50ms).has_value());
}

} // namespace
