#include "communications/ui/SiteInfoPage.h"

#include "communications/MainWindowState.h"
#include "communications/TavrelTransCore.h"
#include "communications/ui/PageControls.h"
#include "libs/common/ui/base_form.h"
#include "libs/common/ui/ql_checkbox.h"
#include "libs/common/ui/ql_combobox.h"
#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_container.h"
#include "libs/common/ui/ql_label.h"
#include "platform/core/Text.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/UserInterface.h"

namespace tt::comm {

using namespace recordGrid;

SiteInfoPage::SiteInfoPage(TavrelTransCore& core, const MainWindowState& state,
                           std::function<void()> onUserChange, QWidget* parent)
    : QWidget(parent), m_binder(this, core.siteInfo(), std::move(onUserChange))
{
    using Entry = RecordBinder::Entry;
    addHeading(this, QStringLiteral("Site Information"), {kLabelX, 4, 400, 24});

    m_additional = new fw::ql_container(this);
    m_additional->setObjectName(QStringLiteral("cntAdditionalInformation"));
    m_additional->setFrameShape(QFrame::Box);
    m_additional->setGeometry(kLabelX, 32, 775, 132);
    addLabel(m_additional, QStringLiteral("Additional Information"), {8, 4, 300, 20});
    addLabel(m_additional, QStringLiteral("External Claim Path:"), {8, 28, 125, kRowHeight});
    m_externalClaimPath =
        addTextBox(m_additional, QStringLiteral("txtExternalClaimPath"), {138, 28, 585, kRowHeight});
    auto* getClaimPath = addButton(m_additional, QStringLiteral("cmdGetExtClaimPath"), QStringLiteral("..."),
                                   {728, 27, 34, 24});
    addLabel(m_additional, QStringLiteral("XRay Path:"), {8, 55, 125, kRowHeight});
    m_xrayPath = addTextBox(m_additional, QStringLiteral("txtXRayPath"), {138, 55, 585, kRowHeight});
    auto* getXRayPath =
        addButton(m_additional, QStringLiteral("cmdGetXRayPath"), QStringLiteral("..."), {728, 54, 34, 24});
    m_archiveClaims = addCheckBox(m_additional, QStringLiteral("chkArchiveClaimFiles"),
                                  QStringLiteral("Archive Claim Files"), {138, 82, 250, kRowHeight});
    m_archiveXRays = addCheckBox(m_additional, QStringLiteral("chkArchiveXRayFiles"),
                                 QStringLiteral("Archive XRay Files"), {138, 106, 250, kRowHeight});
    // Paths are taken as typed: the file system tells upper and lower case apart.
    m_binder.bindText(m_externalClaimPath, QStringLiteral("cExternal_Claim_Path"), Entry::AsTyped);
    m_binder.bindText(m_xrayPath, QStringLiteral("cExternal_XRay_Path"), Entry::AsTyped);
    m_binder.bindCheck(m_archiveClaims, QStringLiteral("lArchive_Claims"));
    m_binder.bindCheck(m_archiveXRays, QStringLiteral("lArchive_XRays"));
    connect(getClaimPath, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { pickExternalClaimPath(); }));
    connect(getXRayPath, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { pickXRayPath(); }));

    int y = addAddressRows(this, m_binder, 174, QStringLiteral("cSiteName"), AddressLines::Two,
                           state.stateCodes().value_or(QStringList()));
    addLabel(this, QStringLiteral("Customer ID:"), labelAt(y));
    m_binder.bindText(addTextBox(this, QStringLiteral("txtCustomerId"), boxAt(y, 170),
                                 QStringLiteral("Enter Clearinghouse Customer Number")),
                      QStringLiteral("cCustomerId"), Entry::Upper);
    auto* providers =
        addButton(this, QStringLiteral("cmdProviders"), QStringLiteral("Providers"), {315, y - 2, 115, 26});
    connect(providers, &QPushButton::clicked, this,
            fw::guardedInWindow(this, QStringLiteral("Click"), [this] { emit providersWanted(); }));

    y += kRowStep;
    addLabel(this, QStringLiteral("Contact:"), labelAt(y));
    m_binder.bindText(
        addTextBox(this, QStringLiteral("txtContact"), boxAt(y, 290), QStringLiteral("Enter Contact Name")),
        QStringLiteral("cContact"), Entry::Upper);
    y += kRowStep;
    addLabel(this, QStringLiteral("Email:"), labelAt(y));
    m_binder.bindText(
        addTextBox(this, QStringLiteral("txtEmail"), boxAt(y, 340), QStringLiteral("Enter Contact Email")),
        QStringLiteral("cEmail"), Entry::Upper);

    y += kRowStep;
    addLabel(this, QStringLiteral("Tax ID:"), labelAt(y));
    m_binder.bindText(
        addTextBox(this, QStringLiteral("txtTaxId"), boxAt(y, 110), QStringLiteral("Enter Tax Id")),
        QStringLiteral("cTaxId"), Entry::Upper);
    addLabel(this, QStringLiteral("Type:"), {255, y, 40, kRowHeight})
        ->setObjectName(QStringLiteral("lblTaxType"));
    auto* taxType = new fw::ql_combobox(this);
    taxType->setObjectName(QStringLiteral("cboTaxType"));
    taxType->setGeometry(295, y, 240, kRowHeight);
    for (const ListChoice& choice : state.taxTypes().value_or(QList<ListChoice>()))
        taxType->addItem(choice.shown, choice.value);
    m_binder.bindCode(taxType, QStringLiteral("cTaxInd"));

    y += kRowStep;
    addLabel(this, QStringLiteral("Practice NPI:"), labelAt(y));
    m_binder.bindText(
        addTextBox(this, QStringLiteral("txtNPI"), boxAt(y, 110), QStringLiteral("Enter Practice NPI")),
        QStringLiteral("cNPI"), Entry::Upper, 10);
}

void SiteInfoPage::Activate()
{
    refresh();
}

void SiteInfoPage::refresh()
{
    m_binder.refresh();
}

void SiteInfoPage::pickExternalClaimPath()
{
    pickFolder(m_externalClaimPath, m_archiveClaims, QStringLiteral("Select External Claim Path"));
}

void SiteInfoPage::pickXRayPath()
{
    pickFolder(m_xrayPath, m_archiveXRays, QStringLiteral("Select External X-RAY Path"));
}

void SiteInfoPage::pickFolder(QLineEdit* box, QWidget* next, const QString& caption)
{
    const QString folder = ui::current().pickFolder(caption, trimBlanks(box->text()));
    if (folder.isEmpty())
        return;
    m_binder.userSetText(box, folder);
    next->setFocus();
}

} // namespace tt::comm
