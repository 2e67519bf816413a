#include "communications/ui/SiteInfoPage.h"

#include "communications/MainWindowState.h"
#include "communications/TavrelTransCore.h"
#include "libs/common/ui/ql_checkbox.h"
#include "libs/common/ui/ql_combobox.h"
#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_container.h"
#include "libs/common/ui/ql_label.h"
#include "platform/core/Text.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/UserInterface.h"

namespace tt::comm {

namespace {

constexpr int kLabelX = 10;
constexpr int kLabelWidth = 115;
constexpr int kBoxX = 130;
constexpr int kRowHeight = 22;
constexpr int kRowStep = 25;

QRect labelAt(int y)
{
    return {kLabelX, y, kLabelWidth, kRowHeight};
}

QRect boxAt(int y, int width, int x = kBoxX)
{
    return {x, y, width, kRowHeight};
}

fw::ql_checkbox* checkBox(QWidget* parent, const QString& name, const QString& caption, const QRect& at)
{
    auto* box = new fw::ql_checkbox(parent);
    box->setObjectName(name);
    box->setText(caption);
    box->setGeometry(at);
    return box;
}

fw::ql_commandbutton* folderButton(QWidget* parent, const QString& name, const QRect& at)
{
    auto* button = new fw::ql_commandbutton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setGeometry(at);
    return button;
}

} // namespace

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
    auto* getClaimPath = folderButton(m_additional, QStringLiteral("cmdGetExtClaimPath"), {728, 27, 34, 24});
    addLabel(m_additional, QStringLiteral("XRay Path:"), {8, 55, 125, kRowHeight});
    m_xrayPath = addTextBox(m_additional, QStringLiteral("txtXRayPath"), {138, 55, 585, kRowHeight});
    auto* getXRayPath = folderButton(m_additional, QStringLiteral("cmdGetXRayPath"), {728, 54, 34, 24});
    m_archiveClaims = checkBox(m_additional, QStringLiteral("chkArchiveClaimFiles"),
                               QStringLiteral("Archive Claim Files"), {138, 82, 250, kRowHeight});
    m_archiveXRays = checkBox(m_additional, QStringLiteral("chkArchiveXRayFiles"),
                              QStringLiteral("Archive XRay Files"), {138, 106, 250, kRowHeight});
    // Paths are taken as typed: the file system tells upper and lower case apart.
    m_binder.bindText(m_externalClaimPath, QStringLiteral("cExternal_Claim_Path"), Entry::AsTyped);
    m_binder.bindText(m_xrayPath, QStringLiteral("cExternal_XRay_Path"), Entry::AsTyped);
    m_binder.bindCheck(m_archiveClaims, QStringLiteral("lArchive_Claims"));
    m_binder.bindCheck(m_archiveXRays, QStringLiteral("lArchive_XRays"));
    connect(getClaimPath, &QPushButton::clicked, this, [this] { pickExternalClaimPath(); });
    connect(getXRayPath, &QPushButton::clicked, this, [this] { pickXRayPath(); });

    int y = 174;
    addLabel(this, QStringLiteral("Name:"), labelAt(y));
    auto* name =
        addTextBox(this, QStringLiteral("txtName"), boxAt(y, 290), QStringLiteral("Enter School Name"));
    name->ilMandatory = true;
    name->FirstEditField = true;
    m_binder.bindText(name, QStringLiteral("cSiteName"), Entry::Upper, 35);

    y += kRowStep;
    addLabel(this, QStringLiteral("Address Line # 1:"), labelAt(y));
    m_binder.bindText(addTextBox(this, QStringLiteral("txtAddress1"), boxAt(y, 250),
                                 QStringLiteral("Enter School Address Line # 1")),
                      QStringLiteral("cAddress1"), Entry::Upper, 30);
    y += kRowStep;
    addLabel(this, QStringLiteral("Address Line #2:"), labelAt(y));
    m_binder.bindText(addTextBox(this, QStringLiteral("txtAddress2"), boxAt(y, 250),
                                 QStringLiteral("Enter School Address Line # 2")),
                      QStringLiteral("cAddress2"), Entry::Upper, 30);

    y += kRowStep;
    addLabel(this, QStringLiteral("City:"), labelAt(y));
    m_binder.bindText(
        addTextBox(this, QStringLiteral("txtCity"), boxAt(y, 170), QStringLiteral("Enter School City")),
        QStringLiteral("cCity"), Entry::Upper, 20);
    addLabel(this, QStringLiteral("State:"), {315, y, 45, kRowHeight});
    auto* stateList = new fw::ql_combobox(this);
    stateList->setObjectName(QStringLiteral("cboState"));
    stateList->setGeometry(360, y, 70, kRowHeight);
    stateList->setStatusTip(QStringLiteral("Select School State"));
    for (const QString& code : state.stateCodes().value_or(QStringList()))
        stateList->addItem(code, code);
    m_binder.bindCode(stateList, QStringLiteral("cState"));

    y += kRowStep;
    addLabel(this, QStringLiteral("Zip:"), labelAt(y));
    m_binder.bindMasked(
        addTextBox(this, QStringLiteral("txtZip"), boxAt(y, 95), QStringLiteral("Enter School Zipcode")),
        QStringLiteral("cZip"), QStringLiteral("#####-####"));
    addLabel(this, QStringLiteral("Phone Number:"), {240, y, 100, kRowHeight});
    m_binder.bindMasked(addTextBox(this, QStringLiteral("txtPhone"), boxAt(y, 110, 340),
                                   QStringLiteral("Enter School Phone Number")),
                        QStringLiteral("cPhone"), QStringLiteral("###-###-####"));

    y += kRowStep;
    addLabel(this, QStringLiteral("Customer ID:"), labelAt(y));
    m_binder.bindText(addTextBox(this, QStringLiteral("txtCustomerId"), boxAt(y, 170),
                                 QStringLiteral("Enter Clearinghouse Customer Number")),
                      QStringLiteral("cCustomerId"), Entry::Upper);
    auto* providers = new fw::ql_commandbutton(this);
    providers->setObjectName(QStringLiteral("cmdProviders"));
    providers->setText(QStringLiteral("Providers"));
    providers->setGeometry(315, y - 2, 115, 26);
    // The providers window is not part of the program yet.
    providers->setEnabled(false);
    providers->setToolTip(QStringLiteral("The providers window is not available yet."));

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
