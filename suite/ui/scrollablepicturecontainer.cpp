/*
 * Chooses a viewer by the suffix of cImageToDisplay and keeps the two viewing areas exclusive: the
 * scroll area with Image1 for pictures, the oleIE stack for PDF and HTML. DisplayImage is the way
 * in; it hides one area, sizes and shows the other, then loads the file and reports whether that
 * worked. For pictures it goes on through showPicture, which keeps the decoded original in
 * m_picture, to placeImage, which derives the displayed pixmap from it. The caller must set
 * cImageToDisplay first.
 */
#include "suite/ui/scrollablepicturecontainer.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>

namespace tt::suite {

namespace {

// Shows local HTML only: nothing is fetched from elsewhere and no link is followed.
class LocalHtmlBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override
    {
        // An empty result leaves the resource out of the page. Relative names must pass, since a
        // page stored with its own pictures refers to them that way.
        if (!name.isLocalFile() && !name.isRelative())
            return {};
        return QTextBrowser::loadResource(type, name);
    }
};

bool isBrowserFile(const QString& path)
{
    // Only the part after the last dot counts: "scan.PDF" is a browser file, "scan.pdf.tif" is a
    // picture.
    const QString ext = QFileInfo(path).suffix();
    for (const char* kind : {"pdf", "htm", "html"}) {
        if (ext.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

scrollablepicturecontainer::scrollablepicturecontainer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_scroll(new QScrollArea(this)),
      m_pdf(new QPdfDocument(this))
{
    setObjectName(QStringLiteral("scrollablepicturecontainer"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(Image1);
    // The label must keep the size placeImage gives it, or large pictures could not be scrolled.
    m_scroll->setWidgetResizable(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    Image1->hide();

    oleIE = new QStackedWidget(this);
    oleIE->setObjectName(QStringLiteral("oleIE"));
    m_pdfView = new QPdfView(oleIE);
    m_pdfView->setDocument(m_pdf);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_htmlView = new LocalHtmlBrowser(oleIE);
    m_htmlView->setOpenLinks(false);
    m_htmlView->setOpenExternalLinks(false);
    oleIE->addWidget(m_pdfView);
    oleIE->addWidget(m_htmlView);
    oleIE->hide();
    resize(640, 480);
}

scrollablepicturecontainer::~scrollablepicturecontainer() = default;

bool scrollablepicturecontainer::scrollBarsOn() const
{
    // True also when the picture fits and no bar is drawn, because the policy is tested; false
    // until the window itself is visible.
    return m_scroll->isVisible() && m_scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool scrollablepicturecontainer::DisplayImage(int tnStretch)
{
    const QString file = cImageToDisplay;
    if (isBrowserFile(file)) {
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->hide();
        Image1->hide();
        Resize();
        oleIE->show();
        if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            oleIE->setCurrentWidget(m_pdfView);
            return m_pdf->load(file) == QPdfDocument::Error::None;
        }
        oleIE->setCurrentWidget(m_htmlView);
        m_htmlView->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()),
                              QTextDocument::HtmlResource);
        // setSource returns no result, so success is judged by whether the file can be read.
        return QFileInfo(file).isReadable();
    }
    oleIE->hide();
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Must precede showPicture, which fits to this area; a window not yet shown has had no
    // resizeEvent to set it.
    m_scroll->setGeometry(rect());
    m_scroll->show();
    return showPicture(tnStretch);
}

bool scrollablepicturecontainer::showPicture(int stretch)
{
    m_stretch = stretch;
    QImageReader reader(cImageToDisplay);
    // Has to be set before read() for the orientation stored in the file to be applied.
    reader.setAutoTransform(true);
    m_picture = reader.read();
    if (m_picture.isNull()) {
        Image1->clear();
        Image1->hide();
        return false;
    }
    placeImage();
    Image1->show();
    return true;
}

void scrollablepicturecontainer::placeImage()
{
    if (m_picture.isNull())
        return;
    // A picture fitted to the window needs no scroll bars: fit it to the whole area.
    const QSize area = m_scroll->maximumViewportSize();
    QPixmap shown;
    switch (m_stretch) {
    case 1:
        // In a 640 x 480 area a 1280 x 480 picture becomes 640 x 240; smaller pictures are
        // enlarged.
        shown = QPixmap::fromImage(m_picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        break;
    case 2:
        shown = QPixmap::fromImage(m_picture.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        break;
    default:
        shown = QPixmap::fromImage(m_picture);
        break;
    }
    Image1->setPixmap(shown);
    // At stretch 0 a label larger than the viewport brings up the scroll bars; at 1 and 2 it
    // matches the area exactly, so none appear.
    Image1->resize(m_stretch == 0 ? shown.size() : area);
}

void scrollablepicturecontainer::Resize()
{
    oleIE->setGeometry(rect());
}

void scrollablepicturecontainer::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Resize();
    m_scroll->setGeometry(rect());
}

} // namespace tt::suite
