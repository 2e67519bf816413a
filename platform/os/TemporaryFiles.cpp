#include "platform/os/TemporaryFiles.h"

#include "platform/os/HeldFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tt::os {

namespace {

const QString kMark = QStringLiteral(".tt~");

// "." name ".tt~" random, and optionally libzip's "." + six letters or digits.
const QRegularExpression& temporaryPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\..+\\.tt~[0-9A-Za-z]{1,16})(\\.[0-9A-Za-z]{6})?$"));
    return pattern;
}

} // namespace

QString temporaryNameFor(const QString& fileName)
{
    return u'.' + fileName.left(200) + kMark + QString::number(QRandomGenerator::global()->generate64(), 36);
}

QString temporaryNameTemplateFor(const QString& fileName)
{
    return u'.' + fileName.left(200) + kMark + QStringLiteral("XXXXXX");
}

bool isTemporaryName(const QString& fileName)
{
    return temporaryPattern().match(fileName).hasMatch();
}

QStringList removeAbandonedTemporaries(const QString& folder)
{
    QStringList removed;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        // Most names in a folder are no temporary names: they are spared the pattern.
        if (!name.startsWith(u'.') || !name.contains(kMark))
            continue;
        const QRegularExpressionMatch m = temporaryPattern().match(name);
        if (!m.hasMatch())
            continue;
        // libzip's working file belongs to the temporary file it will replace: it is in use
        // while that one is held.
        const QString owner = dir.filePath(m.captured(1));
        if (isHeldElsewhere(dir.filePath(name)) || (m.hasCaptured(2) && isHeldElsewhere(owner)))
            continue;
        if (QFile::remove(dir.filePath(name)))
            removed << name;
    }
    return removed;
}

} // namespace tt::os
