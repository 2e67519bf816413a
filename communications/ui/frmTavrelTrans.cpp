#include "communications/ui/frmTavrelTrans.h"

#include "communications/ReceivedReports.h"
#include "communications/ui/ArchivePage.h"
#include "communications/ui/ChInfoPage.h"
#include "communications/ui/ClaimsToSendPage.h"
#include "communications/ui/PageControls.h"
#include "communications/ui/ReportsReceivedPage.h"
#include "communications/ui/SettingsPage.h"
#include "communications/ui/SiteInfoPage.h"
#include "communications/ui/frmProviders.h"
#include "libs/common/base_timer.h"
#include "libs/common/ui/ql_combobox.h"
#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_container.h"
#include "libs/common/ui/ql_label.h"
#include "libs/common/ui/ql_pageframe.h"
#include "platform/core/Text.h"
#include "platform/os/Keystrokes.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/SettingsStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace tt::comm {

namespace {

const QString kAlertTitle = QStringLiteral("TavrelTran Alert!");
const QString kNotFound = QStringLiteral("*** CLEARINGHOUSE NOT FOUND ***");

// The window's one-shot timer; its event stops it and runs the reminder.
class ReminderTimer : public fw::base_timer
{
public:
    ReminderTimer(QObject* parent, std::function<void()> onTimer)
        : base_timer(parent), m_onTimer(std::move(onTimer))
    {}
    void Timer() override
    {
        stop();
        m_onTimer();
    }

private:
    std::function<void()> m_onTimer;
};

// The VPN hot key goes to the desktop, so only a window on an X11 display can send it; on
// any other platform (offscreen among them) the keys are not sent.
Status sendVpnKeys(const QString& keys)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return fail(QStringLiteral("Keys can only be sent from a window on an X11 display"));
    return os::sendKeys(keys);
}

fw::ql_label* label(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* l = new fw::ql_label(parent);
    l->setObjectName(name);
    l->setText(text);
    l->setGeometry(at);
    return l;
}

} // namespace

frmTavrelTrans::frmTavrelTrans(const Value& version) : m_version(version)
{
    setObjectName(QStringLiteral("frmTavrelTrans"));
}

frmTavrelTrans::~frmTavrelTrans()
{
    // The controls give up the focus as they go; the window is no window by then.
    disconnect(m_statusLineFollowsFocus);
    // The pages work on the core's tables, which go with the members; the pages go first.
    delete pfMain;
}

bool frmTavrelTrans::Load()
{
    return bool(runStep(QStringLiteral("Load"), [this] { return m_core.Load(); }));
}

void frmTavrelTrans::createControls()
{
    setWindowTitle(MainWindowState::baseCaption());
    resize(820, 628);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    createHeader();
    createPages();
    createStatusLine();

    Base_timer1 = new ReminderTimer(this, [this] { showVpnReminder(); });
    Base_timer1->setObjectName(QStringLiteral("Base_timer1"));
    Base_timer1->setSingleShot(true);
    Base_timer1->setInterval(5000);
    Base_timer1->start();
}

void frmTavrelTrans::createHeader()
{
    lblClearinghouseShadow = label(this, QStringLiteral("lblClearinghouseShadow"),
                                   QStringLiteral("Clearinghouse"), {12, 8, 220, 28});
    lblClearinghouse =
        label(this, QStringLiteral("lblClearinghouse"), QStringLiteral("Clearinghouse"), {10, 6, 220, 28});
    for (fw::ql_label* l : {lblClearinghouseShadow, lblClearinghouse}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(14);
        l->setFont(f);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l, &QWidget::customContextMenuRequested, this,
                [this] { guard(QStringLiteral("RightClick"), [this] { RightClick(); }); });
    }
    lblClearinghouseShadow->setStyleSheet(QStringLiteral("color: gray;"));

    cboClearinghouse = new fw::ql_combobox(this);
    cboClearinghouse->setObjectName(QStringLiteral("cboClearinghouse"));
    cboClearinghouse->setGeometry(10, 38, 320, 24);
    fillClearinghouseList();
    connect(cboClearinghouse, &QComboBox::activated, this, [this](int index) {
        guard(QStringLiteral("InteractiveChange"), [this, index] {
            m_clearinghouseValue = cboClearinghouse->itemData(index).toString();
            clearinghouseChanged();
        });
    });

    lblNotFound = label(this, QStringLiteral("lblNotFound"), QString(), {10, 66, 320, 22});
    QFont bold = lblNotFound->font();
    bold.setBold(true);
    lblNotFound->setFont(bold);
    lblNotFound->setStyleSheet(QStringLiteral("color: red;"));

    cntCommProps = new fw::ql_container(this);
    cntCommProps->setObjectName(QStringLiteral("cntCommProps"));
    cntCommProps->setFrameShape(QFrame::Box);
    cntCommProps->setGeometry(345, 6, 320, 82);
    label(cntCommProps, QStringLiteral("lblCommTypeCaption"), QStringLiteral("COMM Type:"), {8, 6, 85, 20});
    lblCommType = label(cntCommProps, QStringLiteral("lblCommType"), QString(), {95, 6, 215, 20});
    label(cntCommProps, QStringLiteral("lblSiteNameCaption"), QStringLiteral("Site Name:"), {8, 30, 85, 20});
    lblSiteName = label(cntCommProps, QStringLiteral("lblSiteName"), QString(), {95, 30, 215, 20});
    lblVersion = label(cntCommProps, QStringLiteral("lblVersion"), m_state.versionLabel(), {8, 54, 302, 20});

    cmdQuit = addButton(this, QStringLiteral("cmdQuit"), QStringLiteral("&Quit"), {680, 6, 130, 26});
    cmdSave = addButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), {680, 36, 64, 26});
    cmdRevert = addButton(this, QStringLiteral("cmdRevert"), QStringLiteral("&Revert"), {746, 36, 64, 26});
    cmdSave->setEnabled(false);
    cmdRevert->setEnabled(false);
    connect(cmdQuit, &QPushButton::clicked, this, guarded(QStringLiteral("Click"), [this] { Release(); }));
    connect(cmdSave, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("Click"), [this] { SaveData(); }); });
    connect(cmdRevert, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("Click"), [this] { RevertData(); }); });
}

void frmTavrelTrans::keyPressEvent(QKeyEvent* e)
{
    // Esc is the window's cancel key. It arrives here only when no control took it, so Esc
    // on an open drop-down list closes the list and nothing else.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        cmdQuit->click();
        return;
    }
    ql_form::keyPressEvent(e);
}

void frmTavrelTrans::createStatusLine()
{
    lblStatusLine = label(this, QStringLiteral("lblStatusLine"), QString(), {6, 604, 808, 20});
    lblStatusLine->setFrameShape(QFrame::StyledPanel);
    lblStatusLine->setFrameShadow(QFrame::Sunken);
    // The status text of the control that has the focus; none when it has none.
    m_statusLineFollowsFocus =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            lblStatusLine->setText(now && isAncestorOf(now) ? now->statusTip() : QString());
        });
}

void frmTavrelTrans::createPages()
{
    pfMain = new fw::ql_pageframe(this);
    pfMain->setObjectName(QStringLiteral("pfMain"));
    pfMain->setGeometry(6, 94, 808, 506);
    pfMain->setPageCount(kMainPageCount);
    pfMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pfMain, &QWidget::customContextMenuRequested, this,
            [this] { guard(QStringLiteral("RightClick"), [this] { RightClick(); }); });
    static constexpr std::array<const char*, kMainPageCount> kCaptions{
        "Claims to Send", "Reports Received", "Archive", "Site Info", "CH Info", "Settings"};
    for (int i = 0; i < kMainPageCount; ++i)
        pfMain->setTabText(i, QString::fromLatin1(kCaptions[size_t(i)]));

    // Page 1 is the page shown first; the others wait until they are shown.
    buildPage(kClaimsToSendPage);
    connect(pfMain, &QTabWidget::currentChanged, this, [this](int index) {
        guard(QStringLiteral("Activate"), [this, index] { activatePage(index + 1); });
    });
}

QWidget* frmTavrelTrans::buildPage(int page)
{
    const auto onUserChange = [this] { userChanged(); };
    const auto onPageWanted = [this](int wanted) {
        guard(QStringLiteral("pageWanted"), [this, wanted] { showPage(wanted); });
    };
    QWidget* built = nullptr;
    switch (page) {
    case kClaimsToSendPage: {
        auto* claims = new ClaimsToSendPage(m_core);
        connect(claims, &ClaimsToSendPage::pageWanted, this, onPageWanted);
        built = claims;
        break;
    }
    case kReportsReceivedPage:
        built = new ReportsReceivedPage(m_core);
        break;
    case kArchivePage: {
        auto* archive = new ArchivePage(m_core);
        connect(archive, &ArchivePage::pageWanted, this, onPageWanted);
        built = archive;
        break;
    }
    case kSiteInfoPage: {
        auto* site = new SiteInfoPage(m_core, m_state, onUserChange);
        // Modal, with console id 9999 and the clearinghouse chosen in the header.
        connect(site, &SiteInfoPage::providersWanted, this,
                [this] { openProvidersWindow(this, MainWindowState::numericValue(m_clearinghouseValue)); });
        built = site;
        break;
    }
    case kChInfoPage:
        built = new ChInfoPage(m_core, m_state, onUserChange);
        break;
    case kSettingsPage: {
        auto* settings = new SettingsPage(m_state, onUserChange);
        settings->load();
        built = settings;
        break;
    }
    default:
        return nullptr;
    }
    QWidget* place = pfMain->Pages(page);
    auto* fill = new QVBoxLayout(place);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(built);
    built->show();
    m_pages[size_t(page - 1)] = built;
    // A page built once the window is open is scaled to the window's size now.
    addControls(built);
    if (page != kClaimsToSendPage)
        activatePage(page);
    return built;
}

template <class Page> Page* frmTavrelTrans::pageAs(int page)
{
    return static_cast<Page*>(builtPage(page) ? builtPage(page) : buildPage(page));
}

ClaimsToSendPage* frmTavrelTrans::pgClaimsToSend()
{
    return pageAs<ClaimsToSendPage>(kClaimsToSendPage);
}

ReportsReceivedPage* frmTavrelTrans::pgReportsReceived()
{
    return pageAs<ReportsReceivedPage>(kReportsReceivedPage);
}

ArchivePage* frmTavrelTrans::pgArchive()
{
    return pageAs<ArchivePage>(kArchivePage);
}

SiteInfoPage* frmTavrelTrans::pgSiteInfo()
{
    return pageAs<SiteInfoPage>(kSiteInfoPage);
}

ChInfoPage* frmTavrelTrans::pgChInfo()
{
    return pageAs<ChInfoPage>(kChInfoPage);
}

SettingsPage* frmTavrelTrans::pgSettings()
{
    return pageAs<SettingsPage>(kSettingsPage);
}

void frmTavrelTrans::fillClearinghouseList()
{
    const auto choices = runStep(QStringLiteral("Init"), [this] { return m_state.clearinghouses(); });
    cboClearinghouse->clear();
    for (const ListChoice& choice : choices.value_or(QList<ListChoice>()))
        cboClearinghouse->addItem(choice.shown, choice.value);
    cboClearinghouse->setCurrentIndex(cboClearinghouse->findData(QVariant(m_clearinghouseValue)));
}

bool frmTavrelTrans::Init(std::optional<int> consoleId)
{
    if (!ql_form::Init(consoleId))
        return false;
    m_state.takeVersion(m_version);

    const Value ini = MainWindowState::iniName();
    // Defaults missing from the file are written back in one write of it (none after the
    // start-up, which seeds them).
    readSettingsTogether(MainWindowState::startSettings(), ini);
    const QString lastSelected = readSetting(keys::LastChSelected, ini);
    m_allowXRayTransfer = readSetting(keys::AllowXrayTransfer, ini);

    // Page 1 enables Begin Session for a dial-up clearinghouse by the workstation's
    // "_COMM_SETTINGS.INI" marker as part of the change.
    setClearinghouseValue(lastSelected);
    clearinghouseChanged();

    setWindowTitle(m_state.caption());
    pgClaimsToSend()->setAlertTitle(windowTitle());
    lblVersion->setText(m_state.versionLabel());
    lblSiteName->setText(m_state.siteName());

    m_state.findVpnShortcut();
    if (beginsWith(m_allowXRayTransfer, QStringLiteral("N")))
        pgClaimsToSend()->switchOffXRays();
    m_state.startVpn(sendVpnKeys);

    m_state.setIniFile();
    if (isPageBuilt(kSettingsPage))
        pgSettings()->load();

    MoveClaimFiles();
    if (beginsWith(m_allowXRayTransfer, QStringLiteral("Y")))
        MoveXRayFiles();
    BringFormToTop();
    return true;
}

bool frmTavrelTrans::closeRefused()
{
    return isPageBuilt(kClaimsToSendPage) && pgClaimsToSend()->logic().sessionRunning();
}

void frmTavrelTrans::Destroy()
{
    Base_timer1->stop();
    ql_form::Destroy();
    emit closed();
}

void frmTavrelTrans::setClearinghouseValue(const QString& value)
{
    const int index = cboClearinghouse->findData(QVariant(trimBlanks(value)));
    cboClearinghouse->setCurrentIndex(index);
    m_clearinghouseValue = index >= 0 ? cboClearinghouse->itemData(index).toString() : value;
}

void frmTavrelTrans::clearinghouseChanged()
{
    SetCommProperties();
    writeSetting(keys::LastChSelected, Value(trimBlanks(m_clearinghouseValue)), MainWindowState::iniName());
    for (int page = 1; page <= kMainPageCount; ++page)
        activatePage(page);
}

void frmTavrelTrans::SetCommProperties()
{
    const bool found = m_core.SetCommProperties(MainWindowState::numericValue(m_clearinghouseValue));
    lblNotFound->setText(found ? QString() : kNotFound);
    lblCommType->setText(m_core.commTypeText());
    pgClaimsToSend()->clearinghouseChanged();
}

void frmTavrelTrans::userChanged()
{
    if (m_state.userChanged())
        SetButtons();
}

void frmTavrelTrans::SetButtons()
{
    const ButtonStates b = m_state.SetButtons(pfMain->ActivePage());
    cboClearinghouse->setEnabled(b.clearinghouseEnabled);
    for (int i = 0; i < kMainPageCount; ++i)
        pfMain->setTabEnabled(i, b.pageEnabled[size_t(i)]);
    cmdSave->setEnabled(b.saveEnabled);
    cmdRevert->setEnabled(b.revertEnabled);
}

void frmTavrelTrans::SaveData()
{
    const int page = pfMain->ActivePage();
    const QString text = page == kSettingsPage ? pgSettings()->text() : QString();
    const Status saved = runStep(QStringLiteral("SaveData"), [&] { return m_state.SaveData(page, text); });
    SetButtons();
    lblSiteName->setText(m_state.siteName());
    lblCommType->setText(m_core.commTypeText());
    // A renamed clearinghouse shows its new name; the window keeps its folders until the
    // clearinghouse is chosen again.
    if (saved && page != kSiteInfoPage && page != kSettingsPage)
        fillClearinghouseList();
}

void frmTavrelTrans::RevertData()
{
    const int page = pfMain->ActivePage();
    (void)runStep(QStringLiteral("RevertData"), [&] { return m_state.RevertData(page); });
    if (page == kSettingsPage)
        pgSettings()->load();
    SetButtons();
    if (isPageBuilt(kSiteInfoPage))
        pgSiteInfo()->refresh();
    if (isPageBuilt(kChInfoPage))
        pgChInfo()->Activate();
}

void frmTavrelTrans::MoveClaimFiles()
{
    if (m_core.clearinghouseFound())
        m_intake.MoveClaimFiles();
}

void frmTavrelTrans::MoveXRayFiles()
{
    if (m_core.clearinghouseFound())
        m_intake.MoveXRayFiles();
}

void frmTavrelTrans::BringFormToTop()
{
    raise();
    activateWindow();
}

void frmTavrelTrans::showVpnReminder()
{
    if (const std::optional<QString> reminder = m_state.vpnReminder())
        (void)ui::current().messageBox(*reminder, ui::kButtonsOk + ui::kIconInformation, kAlertTitle);
}

void frmTavrelTrans::activatePage(int page)
{
    if (page < 1 || page > kMainPageCount)
        return;
    if (!isPageBuilt(page)) {
        // A page being shown is built now, and building activates it. Any other waits; of its
        // activation only what is more than showing runs now.
        if (pfMain->ActivePage() == page)
            buildPage(page);
        else if (page == kReportsReceivedPage)
            ReceivedReports(m_core).ProcessEncryptedFiles();
        return;
    }
    switch (page) {
    case kClaimsToSendPage:
        pgClaimsToSend()->Activate();
        break;
    case kReportsReceivedPage:
        pgReportsReceived()->Activate();
        break;
    case kArchivePage:
        pgArchive()->Activate();
        break;
    case kSiteInfoPage:
        pgSiteInfo()->Activate();
        break;
    case kChInfoPage:
        pgChInfo()->Activate();
        break;
    case kSettingsPage:
        pgSettings()->Activate();
        break;
    default:
        break;
    }
}

void frmTavrelTrans::showPage(int page)
{
    const bool already = pfMain->ActivePage() == page;
    pfMain->setActivePage(page);
    if (already)
        activatePage(page);
    if (page == kReportsReceivedPage)
        pgReportsReceived()->focusReportList();
}

} // namespace tt::comm
