#pragma once

#include "libs/common/ui/standalone_form.h"
#include "shell/ui/ProportionalResize.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tt::data {
class DataSession;
class WorkArea;
} // namespace tt::data

namespace tt::shell {

// The tips window: one tip of the table "Tips" in the help folder (field mTip) at a time,
// the next one by chance, and whether to show tips at start-up. It works in a data session
// of its own, closed with the window. Without an application object it shows no table.
class tips : public fw::standalone_form
{
    Q_OBJECT
public:
    explicit tips(QWidget* parent = nullptr);
    ~tips() override;

    // Records the controls' sizes; with an application object captions the window and opens
    // the tips. False, when the tips cannot be opened, refuses the window.
    bool Init();
    // Moves on by chance: from past the last tip to the first, else forward by a whole part
    // of r x the number of tips (r drawn from a generator seeded by the clock), to the last
    // tip when that passes the end.
    void NextTip();
    // SetUserTips, then the window closes.
    void Continue();
    // Hands the "Show Tips at Startup" choice to the security manager, if there is one.
    void SetUserTips();

    // The tip shown; empty when no table is open.
    QString currentTip() const;
    data::WorkArea* tipsTable() const { return m_tips; }

    QLabel* Label1 = nullptr;
    QPlainTextEdit* edtMessage = nullptr;
    QCheckBox* chkShowTipsAtStartup = nullptr;
    QPushButton* cmdNextTip = nullptr;
    QPushButton* cmdContinue = nullptr;

    ProportionalResize sizes;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();

    std::unique_ptr<data::DataSession> m_session;
    data::WorkArea* m_tips = nullptr;
    bool m_registered = false;
};

} // namespace tt::shell
