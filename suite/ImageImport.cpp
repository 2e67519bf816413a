/*
 * Small helpers for an image import dialog: they choose the lookup category, the file filters and
 * the start folder, and make up names for scans, without reading or writing any file.
 */
#include "suite/ImageImport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tt::suite {

QString subTypeCategory(const QString& imageType, const QString& current)
{
    // The comparison heeds letter case, so "d" keeps the current category.
    if (imageType == u"D")
        return QStringLiteral("DOCUTYPE");
    if (imageType == u"X")
        return QStringLiteral("XRAYTYPE");
    if (imageType == u"P")
        return QStringLiteral("PROFTYPE");
    return current;
}

QStringList importFileFilters()
{
    return {QStringLiteral("Images and documents (*.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.pdf)"),
            QStringLiteral("JPEG (*.jpg *.jpeg)"),
            QStringLiteral("TIFF (*.tif *.tiff)"),
            QStringLiteral("Bitmap (*.bmp)"),
            QStringLiteral("GIF (*.gif)"),
            QStringLiteral("PDF (*.pdf)")};
}

bool isPdfFile(const QString& path)
{
    // Only the part after the last dot counts: "scan.old.PDF" is a PDF, "scan.pdf.jpg" is not.
    return QFileInfo(path).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0;
}

QString importStartFolder(bool cmsEdition, const QString& rememberedFolder, const QString& defaultImageFolder)
{
    if (!cmsEdition && !rememberedFolder.trimmed().isEmpty())
        return rememberedFolder.trimmed();
    return defaultImageFolder;
}

QString rememberedImportFolder(const QString& file)
{
    QString folder = QDir::fromNativeSeparators(QFileInfo(file).absolutePath());
    // A root such as "C:/" already ends with the slash; other folders get one.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString scanFileName()
{
    static constexpr char16_t kChars[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QStringLiteral("TEMP_");
    // bounded(36) yields 0 to 35, which covers the 36 characters and leaves out the array's
    // closing null.
    for (int i = 0; i < 9; ++i)
        name += QChar(kChars[QRandomGenerator::system()->bounded(36)]);
    return name + QStringLiteral(".JPG");
}

} // namespace tt::suite
