#pragma once

#include "libs/common/ui/std_ql_form.h"
#include "suite/ClaimFileBuilder.h"

#include <memory>

namespace tt::fw {
class ql_commandbutton;
class ql_label;
class ql_listbox;
} // namespace tt::fw

namespace tt::suite {

// The window "Electronic Claim File Builder", modal, in its opener's data session. It
// forwards to the widget-free ClaimFileBuilder it owns.
class claimfilebuilder : public fw::std_ql_form
{
    Q_OBJECT
public:
    // The claim type ("D" dental, otherwise medical), the practice location (0 or 1 to 26)
    // and the prompt flag, which is kept and not used.
    explicit claimfilebuilder(QString tcClaim_Type = QStringLiteral("D"), int tiLocation_Id = 0,
                              bool tlPrompt_To_Send = false);
    ~claimfilebuilder() override;

    // The framework's initialisation, then the opening of the core: the claim checks, the
    // counts, the clearinghouse and its folders, the list.
    bool Init(std::optional<int> lnConsoleId) override;

    void CreateClaimFile();
    void ViewClaimFile();
    void DeleteClaimFile();
    void GetCurrentClaimFiles();

    int iLocation_Id = 0;
    bool lPrompt_To_Send = false;
    QString cClaimType;

    ClaimFileBuilder* core() const { return m_core.get(); }

    fw::ql_label* lblWarning1 = nullptr;
    fw::ql_label* lblWarning2 = nullptr;
    fw::ql_label* lblCHName = nullptr;
    fw::ql_label* lblClaimType = nullptr;
    fw::ql_label* lblSelected = nullptr;
    fw::ql_label* lblRejected = nullptr;
    fw::ql_label* lblPassed = nullptr;
    fw::ql_label* lblSelectedAmt = nullptr;
    fw::ql_label* lblRejectedAmt = nullptr;
    fw::ql_label* lblPassedAmt = nullptr;
    fw::ql_listbox* lstClaimFiles = nullptr;
    fw::ql_commandbutton* cmdCreateClaimsFile = nullptr;
    fw::ql_commandbutton* cmdDeleteClaimsFiles = nullptr;
    fw::ql_commandbutton* cmdViewClaimsFile = nullptr;
    fw::ql_commandbutton* cmdExit = nullptr;

protected:
    void createControls() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showState();
    void fillList();
    void rowChanged();

    std::unique_ptr<ClaimFileBuilder> m_core;
};

} // namespace tt::suite
