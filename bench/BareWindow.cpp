// The reference for the program's cold start: a Qt program that shows one empty window and
// closes it as soon as the event loop runs, the way the transporter does for a timed start.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QTimer::singleShot(0, &window, &QWidget::close);
    return QApplication::exec();
}
