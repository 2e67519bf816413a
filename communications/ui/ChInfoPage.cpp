#include "communications/ui/ChInfoPage.h"

#include "communications/MainWindowState.h"
#include "communications/TavrelTransCore.h"
#include "communications/TransporterDatabase.h"
#include "libs/common/ui/ql_checkbox.h"
#include "libs/common/ui/ql_combobox.h"
#include "libs/common/ui/ql_label.h"
#include "libs/common/ui/ql_pageframe.h"
#include "platform/data/WorkArea.h"

#include <QTabBar>

namespace tt::comm {

namespace {

constexpr int kLabelX = 10;
constexpr int kLabelWidth = 115;
constexpr int kBoxX = 130;
constexpr int kRowHeight = 22;
constexpr int kRowStep = 25;

// Rows of the two sub-pages.
constexpr int kSubLabelX = 8;
constexpr int kSubLabelWidth = 150;
constexpr int kSubBoxX = 162;
constexpr int kSubBoxWidth = 380;
constexpr int kSubRowStep = 24;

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

} // namespace

ChInfoPage::ChInfoPage(TavrelTransCore& core, const MainWindowState& state,
                       std::function<void()> onUserChange, QWidget* parent)
    : QWidget(parent), m_core(core), m_binder(this, core.chInfo(), std::move(onUserChange))
{
    using Entry = RecordBinder::Entry;
    addHeading(this, QStringLiteral("Clearinghouse Information"), {kLabelX, 4, 400, 24});

    int y = 34;
    addLabel(this, QStringLiteral("Name:"), labelAt(y));
    auto* name =
        addTextBox(this, QStringLiteral("txtName"), boxAt(y, 290), QStringLiteral("Enter School Name"));
    name->ilMandatory = true;
    name->FirstEditField = true;
    m_binder.bindText(name, QStringLiteral("cName"), Entry::Upper, 35);
    y += kRowStep;
    addLabel(this, QStringLiteral("Address Line # 1:"), labelAt(y));
    m_binder.bindText(addTextBox(this, QStringLiteral("txtAddress1"), boxAt(y, 250),
                                 QStringLiteral("Enter School Address Line # 1")),
                      QStringLiteral("cAddress1"), Entry::Upper, 30);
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
    addLabel(this, QStringLiteral("Connection Type:"), labelAt(y));
    m_commType = new fw::ql_combobox(this);
    m_commType->setObjectName(QStringLiteral("cboCommType"));
    m_commType->setGeometry(kBoxX, y, 110, kRowHeight);
    m_commType->addItems({QStringLiteral("DIAL-UP"), QStringLiteral("FTP")});
    m_binder.bindPosition(m_commType, QStringLiteral("nCommType"));
    // After the binding has stored the new type.
    connect(m_commType, &QComboBox::activated, this, [this](int index) { showConnectionType(index + 1); });

    m_pfInfo = new fw::ql_pageframe(this);
    m_pfInfo->setObjectName(QStringLiteral("pfInfo"));
    m_pfInfo->tabBar()->hide();
    m_pfInfo->setGeometry(kLabelX, y + 32, 565, 290);

    QWidget* dialUp = m_pfInfo->Pages(1);
    addHeading(dialUp, QStringLiteral("Dial-Up Information"), {kSubLabelX, 4, 300, 24});
    const std::initializer_list<std::pair<const char*, std::pair<const char*, const char*>>> dialUpRows{
        {"txtPhoneNumber", {"Phone Number:", "cDialup_Phone"}},
        {"txtUserName", {"User Name:", "cDialup_Username"}},
        {"txtPassword", {"Password:", "cDialup_Password"}},
        {"txtDialupProc", {"Dial-Up Process:", "cDialup_Proc"}},
    };
    int row = 32;
    for (const auto& [box, text] : dialUpRows) {
        addLabel(dialUp, QString::fromLatin1(text.first), {kSubLabelX, row, kSubLabelWidth, kRowHeight});
        RecordTextBox* edit =
            addTextBox(dialUp, QString::fromLatin1(box), {kSubBoxX, row, kSubBoxWidth, kRowHeight});
        const QString field = QString::fromLatin1(text.second);
        if (field == QLatin1String("cDialup_Password"))
            m_binder.bindPassword(edit, field, kPasswordInputWidth);
        else
            m_binder.bindText(edit, field, Entry::AsTyped);
        row += kSubRowStep;
    }

    QWidget* ftp = m_pfInfo->Pages(2);
    addHeading(ftp, QStringLiteral("FTP Information"), {kSubLabelX, 4, 300, 24});
    const std::initializer_list<std::pair<const char*, std::pair<const char*, const char*>>> ftpRows{
        {"txtUserName", {"User Name:", "cFTP_UserName"}},
        {"txtPassword", {"Password:", "cFTP_Password"}},
        {"txtProcess", {"FTP Process:", "cFTP_Proc"}},
        {"txtFTPSite", {"FTP Site:", "cFTP_Site"}},
        {"txtFTPProductionUploadFolder", {"Prod Upload Folder:", "cFTP_Prod_UL_Folder"}},
        {"txtFTPProductionDownloadFolder", {"Prod Download Folder:", "cFTP_Prod_DL_Folder"}},
        {"txtFTPTestUploadFolder", {"Test Upload Folder:", "cFTP_Test_UL_Folder"}},
        {"txtFTPTestDownloadFolder", {"Test Download Folder:", "cFTP_Test_DL_Folder"}},
        {"txtRegistrationFolder", {"Registration Folder:", "cFTP_Reg_Folder"}},
        {"txtRegistrationProcess", {"Registration Process:", "cFTP_Reg_Proc"}},
    };
    row = 32;
    for (const auto& [box, text] : ftpRows) {
        addLabel(ftp, QString::fromLatin1(text.first), {kSubLabelX, row, kSubLabelWidth, kRowHeight});
        RecordTextBox* edit =
            addTextBox(ftp, QString::fromLatin1(box), {kSubBoxX, row, kSubBoxWidth, kRowHeight});
        const QString field = QString::fromLatin1(text.second);
        if (field == QLatin1String("cFTP_Password"))
            m_binder.bindPassword(edit, field, kPasswordInputWidth);
        else if (field == QLatin1String("cFTP_UserName"))
            m_binder.bindText(edit, field, Entry::AsTyped, 40);
        else
            m_binder.bindText(edit, field, Entry::AsTyped);
        row += kSubRowStep;
    }

    addLabel(this, QStringLiteral("PGP Key Name:"), {595, 34, 190, kRowHeight});
    m_binder.bindText(addTextBox(this, QStringLiteral("txtPGPKeyName"), {595, 58, 195, kRowHeight}),
                      QStringLiteral("cPGP_Public_Key_Name"), Entry::AsTyped);
    m_binder.bindCheck(checkBox(this, QStringLiteral("chkEncrypt"), QStringLiteral("Encrypt Data"),
                                {595, 92, 195, kRowHeight}),
                       QStringLiteral("lEncrypt_Data"));
    m_binder.bindCheck(checkBox(this, QStringLiteral("chkAllowRegistration"),
                                QStringLiteral("Allow Registration"), {595, 118, 195, kRowHeight}),
                       QStringLiteral("lAllowRegistration"));
}

void ChInfoPage::Activate()
{
    showConnectionType(int(m_core.chInfo().Field(u"nCommType").number()));
    refresh();
}

void ChInfoPage::refresh()
{
    const bool found = m_core.clearinghouseFound();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(found);
    m_binder.refresh();
}

void ChInfoPage::showConnectionType(int nCommType)
{
    m_pfInfo->setActivePage(nCommType == 1 ? 1 : 2);
}

} // namespace tt::comm
