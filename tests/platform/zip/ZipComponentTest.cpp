#include "platform/zip/ZipComponent.h"

#include "platform/os/Process.h"
#include "platform/zip/ZipCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using tt::zip::ZipComponent;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Bytes that do not compress, from a fixed seed.
QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Every file and folder below the folder (hidden ones too), relative, folders ending in "/".
QStringList tree(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        found.append(it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? relative + u'/' : relative);
    }
    found.sort();
    return found;
}

QByteArray run(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    auto result = tt::os::runProcess({program, arguments, folder, std::chrono::seconds(30)});
    EXPECT_TRUE(result && result->succeeded())
        << program.toStdString() << ": " << (result ? result->standardError.toStdString() : "did not start");
    return result ? result->standardOutput : QByteArray();
}

QStringList lines(const QByteArray& text)
{
    QStringList list = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    list.sort();
    return list;
}

} // namespace

TEST(ZipComponent, WrittenArchiveListsAndUnpacksWithTheUnzipCommandLine)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(u"in"_s);
    const QStringList files = {in + u"/A.DEN"_s, in + u"/sub/B.TIF"_s, in + u"/C.JPG"_s};
    const QList<QByteArray> contents = {QByteArray("ISA*00*claim~\r\n").repeated(500), noise(200000, 7), {}};
    for (int i = 0; i < files.size(); ++i)
        writeFile(files[i], contents[i]);
    const QString zipPath = dir.filePath(u"out/CLAIM.ZIP"_s);
    writeFile(zipPath, "an older archive");

    ZipComponent zip;
    ASSERT_EQ(zip.NewZip(zipPath), 1);
    for (const QString& file : files)
        ASSERT_EQ(zip.AppendFiles(file, 0), 1) << zip.lastError().toStdString();
    ASSERT_EQ(zip.WriteZipAndClose(), 1) << zip.lastError().toStdString();
    EXPECT_EQ(tree(dir.filePath(u"out"_s)), QStringList{u"CLAIM.ZIP"_s}) << "no temporary file stays behind";

    EXPECT_EQ(lines(run(u"unzip"_s, {u"-Z1"_s, zipPath})), (QStringList{u"A.DEN"_s, u"B.TIF"_s, u"C.JPG"_s}));
    const QString unpacked = dir.filePath(u"unpacked"_s);
    run(u"unzip"_s, {u"-q"_s, zipPath, u"-d"_s, unpacked});
    EXPECT_EQ(readFile(unpacked + u"/A.DEN"_s), contents[0]);
    EXPECT_EQ(readFile(unpacked + u"/B.TIF"_s), contents[1]);
    EXPECT_EQ(readFile(unpacked + u"/C.JPG"_s), contents[2]);
    EXPECT_TRUE(tt::zip::verifyEntries(zipPath, files));
}

// Files that are compressed already are stored, everything else deflated, in an archive that
// unzip and Python's zipfile both read as a sound ordinary zip. The kinds are told by the
// extension alone: the further rows hold text that would deflate well.
TEST(ZipComponent, ImagesAndArchivesAreStoredAndClaimsDeflated)
{
    QTemporaryDir dir;
    const QByteArray text = QByteArray("ISA*00*claim~\r\nCLM*1*125.00~\r\n").repeated(200);
    const struct
    {
        QString name;
        QByteArray bytes;
        bool stored;
    } files[] = {
        {u"123420260102 01_TXT.DEN"_s, text, false}, // the claim and two images of a session
        {u"PAN1.JPG"_s, noise(300000, 1), true},
        {u"bitewing.tif"_s, noise(200000, 2), true},
        {u"ceph.jpeg"_s, text, true},
        {u"chart.Png"_s, text, true},
        {u"X.GIF"_s, text, true},
        {u"scan.TIFF"_s, text, true},
        {u"eob.pdf"_s, text, true},
        {u"older.ZIP"_s, text, true},
        {u"notes.TXT"_s, text, false},
        {u"JPG"_s, text, false}, // no extension
        {u"PAN.JPG.DEN"_s, text, false},
    };
    const QString zipPath = dir.filePath(u"1234_20260102093000_CLAIMIMAGES.ZIP"_s);
    ZipComponent zip;
    ASSERT_EQ(zip.NewZip(zipPath), 1);
    QStringList paths;
    QStringList expected;
    for (const auto& f : files) {
        paths << dir.filePath(u"in/"_s + f.name);
        writeFile(paths.last(), f.bytes);
        ASSERT_EQ(zip.AppendFiles(paths.last(), 0), 1) << zip.lastError().toStdString();
        expected << f.name + (f.stored ? u" stored"_s : u" deflated"_s);
    }
    ASSERT_EQ(zip.WriteZipAndClose(), 1) << zip.lastError().toStdString();
    EXPECT_TRUE(tt::zip::verifyEntries(zipPath, paths));

    EXPECT_TRUE(QString::fromUtf8(run(u"unzip"_s, {u"-t"_s, zipPath})).contains(u"No errors detected"_s));
    const QString python = uR"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    for e in z.infolist():
        kind = {zipfile.ZIP_STORED: "stored", zipfile.ZIP_DEFLATED: "deflated"}[e.compress_type]
        print(e.filename, kind)
)"_s;
    expected.sort();
    EXPECT_EQ(lines(run(u"/usr/bin/python3"_s, {u"-c"_s, python, zipPath})).join(u'\n').toStdString(),
              expected.join(u'\n').toStdString());
}

TEST(ZipComponent, AppendFilesTakesOnlyRegularFilesOfNewNames)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"a/X.DEN"_s), "one");
    writeFile(dir.filePath(u"b/X.DEN"_s), "two");
    ZipComponent zip;
    EXPECT_EQ(zip.AppendFiles(dir.filePath(u"a/X.DEN"_s), 0), 0) << "no archive started";
    ASSERT_EQ(zip.NewZip(dir.filePath(u"X.ZIP"_s)), 1);
    EXPECT_EQ(zip.AppendFiles(dir.filePath(u"missing.DEN"_s), 0), 0);
    EXPECT_EQ(zip.AppendFiles(dir.filePath(u"a"_s), 0), 0) << "a folder";
    EXPECT_EQ(zip.AppendFiles(dir.filePath(u"a/X.DEN"_s), 1), 0) << "recursing is not offered";
    EXPECT_EQ(zip.AppendFiles(dir.filePath(u"a/X.DEN"_s), 0), 1);
    EXPECT_EQ(zip.AppendFiles(dir.filePath(u"b/X.DEN"_s), 0), 0) << "the same name twice";
    EXPECT_TRUE(zip.lastError().contains(u"X.DEN"_s));
}

TEST(ZipComponent, FailedWriteLeavesNoArchiveAndNoTemporaryFile)
{
    struct Row
    {
        const char* what;
        const char* zipName; // inside the folder "out"
        bool addFile;
        bool removeSourceBeforeWriting;
    };
    for (const Row& row : {Row{"folder missing", "missing/CLAIM.ZIP", true, false},
                           Row{"a folder holds the name", "taken", true, false},
                           Row{"nothing added", "CLAIM.ZIP", false, false},
                           Row{"source gone before writing", "CLAIM.ZIP", true, true}}) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        const QString out = dir.filePath(u"out"_s);
        const QString source = dir.filePath(u"A.DEN"_s);
        writeFile(source, "claim");
        writeFile(out + u"/CLAIM.ZIP"_s, "the archive before");
        ASSERT_TRUE(QDir(out).mkdir(u"taken"_s));
        const QStringList before = tree(out);

        ZipComponent zip;
        ASSERT_EQ(zip.NewZip(out + u'/' + QString::fromLatin1(row.zipName)), 1);
        if (row.addFile) {
            ASSERT_EQ(zip.AppendFiles(source, 0), 1);
        }
        if (row.removeSourceBeforeWriting) {
            ASSERT_TRUE(QFile::remove(source));
        }
        EXPECT_EQ(zip.WriteZipAndClose(), 0);
        EXPECT_FALSE(zip.lastError().isEmpty());
        EXPECT_EQ(tree(out), before);
        EXPECT_EQ(readFile(out + u"/CLAIM.ZIP"_s), "the archive before");
    }
}

// The archive is written by libzip under a working name of its own; what lands under the
// final name still carries the bits of the file it replaced, or the usual ones when new.
TEST(ZipComponent, WrittenArchiveKeepsThePermissionsOfTheFileItReplaces)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QTemporaryDir dir;
    const QString source = dir.filePath(u"A.DEN"_s);
    writeFile(source, "claim");
    const QString replaced = dir.filePath(u"OLD.ZIP"_s);
    writeFile(replaced, "the archive before");
    ASSERT_EQ(::chmod(QFile::encodeName(replaced).constData(), 0640), 0);

    struct Row
    {
        QString zipPath;
        mode_t mode;
    };
    for (const Row& row : {Row{replaced, 0640}, Row{dir.filePath(u"NEW.ZIP"_s), 0666 & ~mask}}) {
        SCOPED_TRACE(row.zipPath.toStdString());
        ZipComponent zip;
        ASSERT_EQ(zip.NewZip(row.zipPath), 1);
        ASSERT_EQ(zip.AppendFiles(source, 0), 1);
        ASSERT_EQ(zip.WriteZipAndClose(), 1) << zip.lastError().toStdString();
        struct stat st
        {};
        ASSERT_EQ(::stat(QFile::encodeName(row.zipPath).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.mode);
        EXPECT_TRUE(tt::zip::verifyEntries(row.zipPath, {source}));
    }
}

TEST(ZipComponent, VerifyEntriesFindsEveryDifference)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"A.DEN"_s);
    const QString b = dir.filePath(u"B.DEN"_s);
    const QString c = dir.filePath(u"C.DEN"_s);
    writeFile(a, noise(50000, 1));
    writeFile(b, "bbb");
    writeFile(c, "ccc");
    const QString zipPath = dir.filePath(u"X.ZIP"_s);
    ZipComponent zip;
    ASSERT_EQ(zip.NewZip(zipPath), 1);
    ASSERT_EQ(zip.AppendFiles(a, 0), 1);
    ASSERT_EQ(zip.AppendFiles(b, 0), 1);
    ASSERT_EQ(zip.WriteZipAndClose(), 1);

    EXPECT_TRUE(tt::zip::verifyEntries(zipPath, {a, b}));
    struct Row
    {
        QStringList files;
        QString inMessage;
    };
    for (const Row& row :
         {Row{{a, b, c}, u"lacks \"C.DEN\""_s}, Row{{a}, u"\"B.DEN\", which it should not"_s},
          Row{{a, b, dir.filePath(u"b/B.DEN"_s)}, u"no file"_s}}) {
        auto checked = tt::zip::verifyEntries(zipPath, row.files);
        ASSERT_FALSE(checked);
        EXPECT_TRUE(checked.error().message.contains(row.inMessage)) << checked.error().message.toStdString();
    }

    writeFile(b, "bbbb");
    auto resized = tt::zip::verifyEntries(zipPath, {a, b});
    ASSERT_FALSE(resized);
    EXPECT_TRUE(resized.error().message.contains(u"holds 3 bytes, the file 4"_s));
    writeFile(b, "bbb");

    QByteArray damaged = readFile(zipPath);
    damaged[20000] = char(damaged[20000] ^ 0x55); // inside A's data
    writeFile(zipPath, damaged);
    auto broken = tt::zip::verifyEntries(zipPath, {a, b});
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().message.contains(u"does not read back"_s))
        << broken.error().message.toStdString();
    EXPECT_FALSE(tt::zip::verifyEntries(dir.filePath(u"none.zip"_s), {a, b}));
}

// Archives made by the zip command line, read back with and without their folders, with
// patterns as the callers give them.
TEST(ZipComponent, UnpacksArchivesOfTheZipCommandLine)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(u"src"_s);
    writeFile(src + u"/docs/a.txt"_s, "alpha\n");
    writeFile(src + u"/docs/sub/b.txt"_s, noise(70000, 3));
    writeFile(src + u"/top.TXT"_s, "top\n");
    const QHash<QString, QByteArray> original = {
        {u"a.txt"_s, "alpha\n"}, {u"b.txt"_s, readFile(src + u"/docs/sub/b.txt"_s)}, {u"top.TXT"_s, "top\n"}};
    const QDateTime stamp(QDate(2020, 5, 6), QTime(7, 8, 10), Qt::UTC);
    {
        QFile top(src + u"/top.TXT"_s);
        ASSERT_TRUE(top.open(QIODevice::ReadWrite) &&
                    top.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QString plain = dir.filePath(u"plain.zip"_s);
    const QString locked = dir.filePath(u"locked.zip"_s);
    run(u"zip"_s, {u"-q"_s, u"-r"_s, plain, u"docs"_s, u"top.TXT"_s}, src);
    run(u"zip"_s, {u"-q"_s, u"-r"_s, u"-P"_s, u"Pa55 word"_s, locked, u"docs"_s, u"top.TXT"_s}, src);

    ZipComponent reader;
    ASSERT_EQ(reader.OpenZip(plain), 1);
    QStringList names;
    for (int i = 0; i < reader.FileCount(); ++i)
        names.append(reader.GetEntryByIndex(i)->FileName);
    names.sort();
    EXPECT_EQ(names,
              (QStringList{u"docs/"_s, u"docs/a.txt"_s, u"docs/sub/"_s, u"docs/sub/b.txt"_s, u"top.TXT"_s}));
    EXPECT_FALSE(reader.GetEntryByIndex(reader.FileCount()).has_value());
    EXPECT_FALSE(reader.GetEntryByIndex(-1).has_value());

    struct Row
    {
        const char* what;
        QString archive;
        bool discardPaths;
        QString password;
        QString pattern;
        int result;
        QStringList unpacked; // the target folder's tree afterwards
    };
    const QStringList flat = {u"a.txt"_s, u"b.txt"_s, u"top.TXT"_s};
    const Row rows[] = {
        {"with folders",
         plain,
         false,
         {},
         u"*"_s,
         1,
         {u"docs/"_s, u"docs/a.txt"_s, u"docs/sub/"_s, u"docs/sub/b.txt"_s, u"top.TXT"_s}},
        {"folders dropped", plain, true, {}, u"*"_s, 1, flat},
        {"pattern in any case", plain, true, {}, u"*.TXT"_s, 1, flat},
        {"one entry by its upper-case name", plain, true, {}, u"DOCS/SUB/B.TXT"_s, 1, {u"b.txt"_s}},
        {"folder pattern keeps folders",
         plain,
         false,
         {},
         u"docs/sub/*"_s,
         1,
         {u"docs/"_s, u"docs/sub/"_s, u"docs/sub/b.txt"_s}},
        {"pattern matching nothing", plain, true, {}, u"*.EXE"_s, 1, {}},
        {"password set, entries not encrypted", plain, true, u"Pa55 word"_s, u"*"_s, 1, flat},
        {"password given", locked, true, u"Pa55 word"_s, u"*"_s, 1, flat},
        {"password missing", locked, true, {}, u"*"_s, 0, {}},
        {"password wrong", locked, true, u"pa55 word"_s, u"*"_s, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir target;
        ZipComponent zip;
        zip.DiscardPaths = row.discardPaths;
        zip.SetPassword(row.password);
        ASSERT_EQ(zip.OpenZip(row.archive), 1);
        EXPECT_EQ(zip.UnzipMatchingInto(target.path(), row.pattern, 0), row.result)
            << zip.lastError().toStdString();
        EXPECT_EQ(tree(target.path()), row.unpacked);
        if (!row.password.isEmpty()) {
            EXPECT_FALSE(zip.lastError().contains(row.password)) << "no password in a message";
        }
        for (const QString& file : row.unpacked) {
            if (!file.endsWith(u'/')) {
                EXPECT_EQ(readFile(target.filePath(file)), original.value(QFileInfo(file).fileName()))
                    << file.toStdString();
            }
        }
        if (row.unpacked.contains(u"top.TXT"_s)) {
            EXPECT_EQ(QFileInfo(target.filePath(u"top.TXT"_s)).lastModified(), stamp) << "the entry's time";
        }
    }
}

// Archives made to escape the target folder: each holds a harmless "good.txt" first and then
// the bad entry. A refused archive unpacks nothing at all.
TEST(ZipComponent, NoEntryReachesOutsideTheTargetFolder)
{
    const QString script = uR"(
import sys, zipfile
path, name, kind = sys.argv[1:4]
with zipfile.ZipFile(path, 'w') as z:
    z.writestr('good.txt', b'good')
    info = zipfile.ZipInfo(name)
    if kind == 'link':
        info.create_system = 3
        info.external_attr = 0o120777 << 16
        z.writestr(info, b'../../outside')
    else:
        z.writestr(info, b'evil')
)"_s;
    struct Row
    {
        QString name;
        bool link;
        bool discardPaths;
        QStringList unpacked; // empty: refused
    };
    const QStringList refused;
    const Row rows[] = {
        {u"../evil.txt"_s, false, false, refused},
        {u"/abs.txt"_s, false, false, refused},
        {u"a/../../evil"_s, false, false, refused},
        {u"a/./b.txt"_s, false, false, refused},
        {u"a//b.txt"_s, false, false, refused},
        {u"C:/evil.txt"_s, false, false, refused},
        {u"..\\evil.txt"_s, false, false, refused},
        {u"a\\..\\..\\evil.txt"_s, false, false, refused},
        {u"link.txt"_s, true, false, refused},
        {u"link.txt"_s, true, true, refused},
        {u"../evil.txt"_s, false, true, {u"evil.txt"_s, u"good.txt"_s}},
        {u"a/../../evil"_s, false, true, {u"evil"_s, u"good.txt"_s}},
        {u"..\\..\\evil.txt"_s, false, true, {u"evil.txt"_s, u"good.txt"_s}},
        {u"a/.."_s, false, true, refused},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString() + (row.discardPaths ? " dropping folders" : " keeping folders"));
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(u"bad.zip"_s);
        run(u"/usr/bin/python3"_s, {u"-c"_s, script, zipPath, row.name, row.link ? u"link"_s : u"file"_s});
        const QString target = dir.filePath(u"t1/t2/target"_s);
        ASSERT_TRUE(QDir().mkpath(target));

        ZipComponent zip;
        zip.DiscardPaths = row.discardPaths;
        ASSERT_EQ(zip.OpenZip(zipPath), 1);
        EXPECT_EQ(zip.UnzipMatchingInto(target, u"*"_s, 0), row.unpacked.isEmpty() ? 0 : 1);
        EXPECT_EQ(tree(target), row.unpacked);
        EXPECT_EQ(
            tree(dir.path()), QStringList({u"bad.zip"_s, u"t1/"_s, u"t1/t2/"_s, u"t1/t2/target/"_s}) + [&] {
                QStringList inside;
                for (const QString& file : row.unpacked)
                    inside.append(u"t1/t2/target/"_s + file);
                return inside;
            }());
        EXPECT_FALSE(QFile::exists(u"/abs.txt"_s));
    }
}
