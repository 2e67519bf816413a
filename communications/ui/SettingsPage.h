#pragma once

#include <QWidget>

#include <functional>

namespace tt::fw {
class ql_editbox;
class ql_label;
} // namespace tt::fw

namespace tt::comm {

class MainWindowState;

// Page 6 of the main window, "Settings": the application INI as one editable text in
// edtTavrelTranEdit, under the label lblIniFileName ("Contents of " and the file's path). It
// is bound to no field: the window's Save writes the text over the file, whole. Every change
// the user makes runs onUserChange.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    SettingsPage(const MainWindowState& state, std::function<void()> onUserChange, QWidget* parent = nullptr);

    // Loads the text again when the file exists.
    void Activate();
    // Loads the file's whole text (nothing when it cannot be read) and sets the label.
    void load();
    QString text() const;

private:
    const MainWindowState& m_state;
    std::function<void()> m_onUserChange;
    fw::ql_label* m_fileName;
    fw::ql_editbox* m_edit;
    bool m_loading = false;
};

} // namespace tt::comm
