#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QScrollArea;
class QStackedWidget;
class QTextBrowser;

namespace tt::suite {

// A bare viewer window for one stored picture or document. Pictures show in Image1 inside
// the window's scroll bars; PDF files (all pages, fit to width) and HTML pages (no scripts,
// no remote loads, links not followed) show in oleIE, which fills the window.
class scrollablepicturecontainer : public QWidget
{
    Q_OBJECT
public:
    explicit scrollablepicturecontainer(QWidget* parent = nullptr);
    ~scrollablepicturecontainer() override;

    QString cImageToDisplay;

    QLabel* Image1 = nullptr;
    QStackedWidget* oleIE = nullptr;

    // Shows cImageToDisplay; stretch 0 is the natural size, 1 scales keeping proportions,
    // 2 fills the window. False when the file cannot be read.
    bool DisplayImage(int tnStretch = 0);
    // The browser takes the window's full size.
    void Resize();

    bool scrollBarsOn() const;
    QPdfView* pdfView() const { return m_pdfView; }
    QTextBrowser* htmlView() const { return m_htmlView; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool showPicture(int stretch);
    void placeImage();

    QScrollArea* m_scroll;
    QPdfDocument* m_pdf;
    QPdfView* m_pdfView;
    QTextBrowser* m_htmlView;
    QImage m_picture;
    int m_stretch = 0;
};

} // namespace tt::suite
