/*
 * Turns a picture name into an icon in two steps: a resource file of that name wins, and otherwise
 * a small table supplies a colour and a mark to draw. A name found in neither place gives a null
 * icon.
 */
#include "suite/ui/SuitePictures.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

// Outside any namespace, as Qt's resource initialisation needs.
static void initSuitePictures()
{
    Q_INIT_RESOURCE(suite_pictures);
}

namespace tt::suite {

namespace {

struct Picture
{
    const char* name;
    QRgb colour;
    const char* glyph;
};

// One colour and one mark each, so that the buttons tell apart at a glance.
constexpr Picture kPictures[] = {
    {"ctrusa.ico", qRgb(0, 96, 160), "$"},
    {"face03.ico", qRgb(220, 160, 0), "\xE2\x98\xBA"},
    {"close.bmp", qRgb(176, 0, 0), "\xC3\x97"},
};

} // namespace

QIcon suitePicture(const QString& name)
{
    // The static makes the resources register once, at the first call and before the first lookup.
    static const bool loaded = (initSuitePictures(), true);
    (void)loaded;
    // Resource paths are case-sensitive, so the name is lowered: "Close.BMP" is looked up as
    // ":/suite/pictures/close.bmp".
    const QString file = QStringLiteral(":/suite/pictures/") + name.toLower();
    if (!name.isEmpty() && QFile::exists(file))
        return QIcon(file);
    for (const Picture& p : kPictures) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) != 0)
            continue;
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgb(p.colour));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(20);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QString::fromUtf8(p.glyph));
        // Painting must end before the pixmap is handed to the icon.
        painter.end();
        return QIcon(pixmap);
    }
    return {};
}

} // namespace tt::suite
