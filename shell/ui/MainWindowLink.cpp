#include "shell/ui/MainWindowLink.h"

#include "platform/os/PathIgnoringCase.h"
#include "programs/common/Globals.h"

#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QWidget>

namespace tt::shell {

MainWindowLink::MainWindowLink(Parts parts) : QObject(parts.window), m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("MainWindowLink"));
}

MainWindowLink* MainWindowLink::of(const QObject* window)
{
    return window ? window->findChild<MainWindowLink*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString MainWindowLink::lblMessageText() const
{
    return m_parts.messageText->text();
}

void MainWindowLink::setLblMessageText(const QString& text)
{
    m_parts.messageText->setText(text);
}

std::optional<int> MainWindowLink::Height() const
{
    return m_parts.window->height();
}

QIcon MainWindowLink::Icon() const
{
    return m_parts.window->windowIcon();
}

QString MainWindowLink::Caption() const
{
    return m_parts.window->windowTitle();
}

void MainWindowLink::setCaption(const QString& caption)
{
    m_parts.window->setWindowTitle(caption);
}

void MainWindowLink::setIconFile(const QString& file)
{
    m_iconFile = file;
    const QString folder = folders().gcAppPath.isEmpty() ? QDir::currentPath() : folders().gcAppPath;
    const QString path = os::pathIgnoringCase(folder, file);
    m_parts.window->setWindowIcon(path.isEmpty() ? QIcon() : QIcon(path));
}

void MainWindowLink::showMainWindow()
{
    m_parts.window->show();
    if (m_parts.resize)
        m_parts.resize();
}

} // namespace tt::shell
