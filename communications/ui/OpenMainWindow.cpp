#include "communications/ui/OpenMainWindow.h"

#include "communications/ui/frmTavrelTrans.h"

#include <QCoreApplication>

namespace tt::comm {

QWidget* openMainWindow(int consoleId, const tt::Value& version)
{
    frmTavrelTrans* window = fw::base_form::open<frmTavrelTrans>(consoleId, version);
    // Quit, Esc and "Close Form" release the window without a close event; the program ends
    // with the window all the same.
    if (window && QCoreApplication::instance())
        QObject::connect(window, &frmTavrelTrans::closed, QCoreApplication::instance(),
                         &QCoreApplication::quit, Qt::QueuedConnection);
    return window;
}

} // namespace tt::comm
