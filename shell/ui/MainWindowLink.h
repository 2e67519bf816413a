#pragma once

#include "shell/ShellApplication.h"

#include <QObject>

#include <functional>

class QLabel;
class QWidget;

namespace tt::shell {

// What the shell and the lower layers drive of a product's main window, kept beside the
// window as its child (so it goes with the window): the caption, the icon, the height, the
// status line. The windows-by-name registry hands it out for the window.
class MainWindowLink : public QObject, public MainWindowObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget* window = nullptr;
        QLabel* messageText = nullptr;                  // lblMessageText
        std::function<void(const QString&)> setMessage; // the window's SetMessage
        std::function<void()> resize;                   // the window's resize step
    };
    explicit MainWindowLink(Parts parts);

    QWidget* window() const { return m_parts.window; }
    // The link of a window, or null.
    static MainWindowLink* of(const QObject* window);

    void SetMessage(const QString& text) override { m_parts.setMessage(text); }
    QString lblMessageText() const override;
    void setLblMessageText(const QString& text) override;
    std::optional<int> Height() const override;
    QIcon Icon() const override;
    QString Caption() const override;
    void setCaption(const QString& caption) override;
    QString iconFile() const override { return m_iconFile; }
    // The picture file is looked up in the program folder ignoring case, "\" for "/".
    void setIconFile(const QString& file) override;
    void showMainWindow() override;

private:
    Parts m_parts;
    QString m_iconFile;
};

} // namespace tt::shell
