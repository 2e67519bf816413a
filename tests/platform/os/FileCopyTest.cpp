#include "platform/os/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using tt::os::copyFileComplete;
using tt::os::ExistingTarget;
using tt::os::moveFile;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Everything in the folder, hidden temporary files included.
QStringList folderContent(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class FileCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_source.isValid());
        ASSERT_TRUE(m_target.isValid());
    }
    QString source(const QString& name) const { return m_source.filePath(name); }
    QString target(const QString& name) const { return m_target.filePath(name); }

    QTemporaryDir m_source;
    QTemporaryDir m_target;
};

TEST_F(FileCopy, CopyIsCompleteAndKeepsTheModificationTime)
{
    QByteArray bytes;
    for (int i = 0; i < 700'000; ++i)
        bytes.append(char(i * 31 % 251));
    writeFile(source(u"CLAIM.TXT"_s), bytes);
    const QDateTime stamp(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC);
    {
        QFile f(source(u"CLAIM.TXT"_s));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(copyFileComplete(source(u"CLAIM.TXT"_s), target(u"CLAIM.TXT"_s), ExistingTarget::Refuse));
    EXPECT_EQ(readAll(target(u"CLAIM.TXT"_s)), bytes);
    EXPECT_EQ(QFileInfo(target(u"CLAIM.TXT"_s)).lastModified().toUTC(), stamp);
    EXPECT_EQ(folderContent(m_target.path()), QStringList{u"CLAIM.TXT"_s});
    EXPECT_EQ(readAll(source(u"CLAIM.TXT"_s)), bytes) << "the source stays";
}

TEST_F(FileCopy, MissingSourceOrFolderLeavesNothing)
{
    EXPECT_FALSE(copyFileComplete(source(u"NONE.TXT"_s), target(u"NONE.TXT"_s), ExistingTarget::Replace));
    EXPECT_FALSE(copyFileComplete(m_source.path(), target(u"DIR"_s), ExistingTarget::Replace));
    writeFile(source(u"A.TXT"_s), "abc");
    EXPECT_FALSE(copyFileComplete(source(u"A.TXT"_s), target(u"no/such/A.TXT"_s), ExistingTarget::Replace));
    EXPECT_TRUE(folderContent(m_target.path()).isEmpty());
}

TEST_F(FileCopy, ExistingTargetIsRefusedOrReplaced)
{
    writeFile(source(u"A.TXT"_s), "new content");
    writeFile(target(u"A.TXT"_s), "old");

    auto refused = copyFileComplete(source(u"A.TXT"_s), target(u"A.TXT"_s), ExistingTarget::Refuse);
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().message.isEmpty());
    EXPECT_EQ(readAll(target(u"A.TXT"_s)), "old");

    ASSERT_TRUE(copyFileComplete(source(u"A.TXT"_s), target(u"A.TXT"_s), ExistingTarget::Replace));
    EXPECT_EQ(readAll(target(u"A.TXT"_s)), "new content");
    EXPECT_EQ(folderContent(m_target.path()), QStringList{u"A.TXT"_s});
}

// A file whose stated size is not what it holds stands for one that is still being written:
// the copy must fail and leave no file under the target name.
TEST_F(FileCopy, SourceOfAnotherSizeThanStatedGivesNoTarget)
{
    const QString growing = u"/proc/self/status"_s;
    if (!QFileInfo(growing).isFile() || QFileInfo(growing).size() != 0)
        GTEST_SKIP() << "needs a procfs file";
    EXPECT_FALSE(copyFileComplete(growing, target(u"STATUS"_s), ExistingTarget::Replace));
    EXPECT_TRUE(folderContent(m_target.path()).isEmpty());
}

// Within one file system the file itself is renamed into place (the same inode, no copy);
// across file systems (from tmpfs) it is copied whole and the source deleted. Either way a
// file of the target's name is replaced, and a move that cannot be made leaves the source.
TEST_F(FileCopy, MoveRenamesWithinAFileSystemAndCopiesAcrossOne)
{
    QTemporaryDir memory(u"/dev/shm/tt-move-XXXXXX"_s);
    if (!memory.isValid())
        GTEST_SKIP() << "needs a tmpfs at /dev/shm";
    const auto inode = [](const QString& path) {
        struct stat st
        {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const QDateTime stamp(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC);
    const struct
    {
        const char* what;
        QString from;
        bool renamed;
    } cases[] = {{"same file system", source(u"CLAIM.DEN"_s), true},
                 {"across file systems", memory.filePath(u"CLAIM.DEN"_s), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.from, "ISA*00*claim~\r\n");
        {
            QFile f(c.from);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        writeFile(target(u"CLAIM.DEN"_s), "an older claim of that name");
        const auto before = inode(c.from);

        ASSERT_TRUE(moveFile(c.from, target(u"CLAIM.DEN"_s)));
        EXPECT_FALSE(QFileInfo::exists(c.from));
        EXPECT_EQ(readAll(target(u"CLAIM.DEN"_s)), "ISA*00*claim~\r\n");
        EXPECT_EQ(QFileInfo(target(u"CLAIM.DEN"_s)).lastModified().toUTC(), stamp);
        EXPECT_EQ(inode(target(u"CLAIM.DEN"_s)) == before, c.renamed);
        EXPECT_EQ(folderContent(m_target.path()), QStringList{u"CLAIM.DEN"_s});

        // A folder of the name cannot be replaced: the file stays where it was.
        ASSERT_TRUE(QDir().mkpath(target(u"HELD.DEN/inside"_s)));
        writeFile(c.from, "held");
        EXPECT_FALSE(moveFile(c.from, target(u"HELD.DEN"_s)));
        EXPECT_EQ(readAll(c.from), "held");
        ASSERT_TRUE(QDir(target(u"HELD.DEN"_s)).removeRecursively());
        ASSERT_TRUE(QFile::remove(c.from));
    }
}

} // namespace
