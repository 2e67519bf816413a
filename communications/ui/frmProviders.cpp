#include "communications/ui/frmProviders.h"

#include "libs/common/EditMode.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/ui/UserInterface.h"

#include <QKeyEvent>

namespace tt::comm {

namespace {

using fw::EditMode::isChanging;

const QString kDeleteTitle = QStringLiteral("TavrelDent Dental Alert!");

// Enter or a double click in the search grid chooses: the provider's page, its first name.
class ProviderSearchGrid : public fw::base_searchgrid
{
public:
    ProviderSearchGrid(QWidget* parent, const QRect& at, frmProviders* window)
        : base_searchgrid(parent, at), m_window(window)
    {}
    void SelectControl() override
    {
        m_window->pfMain->setActivePage(kProviderInformation);
        m_window->txtFirstName->SetFocus();
    }

private:
    frmProviders* m_window;
};

// The specialties: every SpecCodes row by type, then code; description, "DENTAL" or
// "MEDICAL", and the code, which is what is stored.
class SpecialtyList : public fw::std_combobox
{
public:
    using std_combobox::std_combobox;
    bool Init() override
    {
        BoundColumn = 3;
        ColumnCount = 3;
        ColumnWidths = {220, 70, 50};
        (void)runStep(QStringLiteral("Init"), [this] {
            return fw::fillFromQuery(
                *this,
                QStringLiteral("SELECT DESCRIPT, CASE WHEN SPECTYPE = 'D' THEN 'DENTAL' ELSE 'MEDICAL' END "
                               "AS cType, SPECCODE FROM SpecCodes ORDER BY SPECTYPE, SPECCODE"),
                {}, QStringLiteral("crsSpecialties"));
        });
        return std_combobox::Init();
    }
};

fw::std_label* label(QWidget* page, const QString& text, const QRect& at)
{
    auto* l = new fw::std_label(page);
    l->setText(text);
    l->setGeometry(at);
    return l;
}

template <class Box>
Box* box(QWidget* page, const char* name, const char* field, const QRect& at, const QString& status = {})
{
    auto* b = new Box(page);
    b->setObjectName(QString::fromLatin1(name));
    b->ControlSource = QStringLiteral("Providers.") + QString::fromLatin1(field);
    b->StatusBarText = status;
    b->setGeometry(at);
    return b;
}

// A text box as the pages have them: upper case unless asMeTyped, an input mask when given.
fw::std_textbox* textBox(QWidget* page, const char* name, const char* field, const QRect& at,
                         const QString& status, bool upper = true, const QString& mask = {})
{
    auto* b = box<fw::std_textbox>(page, name, field, at, status);
    b->Format = upper ? QStringLiteral("!K") : QStringLiteral("K");
    b->InputMask = mask;
    return b;
}

// Pages 3 and 4 show the provider's name as well; the first and last name are mandatory there
// too, so that a save from any page refuses a provider without them.
void nameCopies(QWidget* page, const char* prefix)
{
    const struct
    {
        const char* caption;
        const char* name;
        const char* field;
        QRect box;
        bool mandatory;
    } copies[] = {
        {"Provider Name", "FirstName", "cFirstName", {110, 10, 200, 24}, true},
        {"MI", "Mi", "cMI", {345, 10, 24, 24}, false},
        {"Last Name", "Lastname", "cLastName", {110, 40, 160, 24}, true},
        {"Gen:", "Generation", "cGeneration", {345, 40, 40, 24}, false},
    };
    for (const auto& c : copies) {
        label(page, QString::fromLatin1(c.caption), c.box.translated(c.box.x() == 110 ? -100 : -30, 3));
        const QByteArray name = QByteArray(prefix) + c.name;
        auto* b = box<fw::std_textbox>(page, name.constData(), c.field, c.box);
        b->ilMandatory = c.mandatory;
        b->SetReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
}

} // namespace

frmProviders::frmProviders(std::optional<qint64> tiCHId) : m_chId(tiCHId)
{
    setObjectName(QStringLiteral("frmProviders"));
    setWindowTitle(QStringLiteral("Providers"));
    DataSession = DataSessionKind::Private;
    icPrimaryTable = QStringLiteral("PROVIDERS");
    setMode(fw::EditMode::kDefault);
}

frmProviders::~frmProviders() = default;

void frmProviders::step(const QString& method, const std::function<Status()>& work)
{
    (void)runStep(method, work);
}

bool frmProviders::Load()
{
    // The window's own load: its tables, before the controls that list from them exist.
    m_state = std::make_unique<ProvidersWindowState>(dataSession());
    return runStep(QStringLiteral("Load"), [this] { return m_state->Load(); }).has_value();
}

void frmProviders::createControls()
{
    setGeometry(100, 80, 660, 470);
    pfMain = new fw::std_pageframe(this);
    pfMain->setObjectName(QStringLiteral("pfMain"));
    pfMain->setGeometry(8, 8, 644, 404);
    pfMain->setPageCount(4);
    pfMain->setTabText(0, QStringLiteral("Provider Selection"));
    pfMain->setTabText(1, QStringLiteral("Provider Information"));
    pfMain->setTabText(2, QStringLiteral("Important Numbers"));
    pfMain->setTabText(3, QStringLiteral("Provider ID's"));
    createSelectionPage();
    createInformationPage();
    createNumbersPage();
    createProviderIdsPage();

    const int y = 422;
    cmdAdd = new fw::std_addbutton(this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setGeometry(8, y, 80, 30);
    cmdAdd->setClick([this] { addProvider(); });
    cmdSave = new fw::std_savebutton(this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setGeometry(94, y, 80, 30);
    cmdSave->setClick([this] { saveProviders(); });
    cmdRevert = new fw::std_revertbutton(this);
    cmdRevert->setObjectName(QStringLiteral("cmdRevert"));
    cmdRevert->setGeometry(180, y, 80, 30);
    cmdRevert->setClick([this] { revertProviders(); });
    cmdDelete = new fw::std_deletebutton(this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setGeometry(266, y, 80, 30);
    cmdRegisterProviders = new fw::std_commandbutton(this);
    cmdRegisterProviders->setObjectName(QStringLiteral("cmdRegisterProviders"));
    cmdRegisterProviders->setText(QStringLiteral("Provider &Registration"));
    cmdRegisterProviders->setGeometry(380, y, 170, 30);
    cmdRegisterProviders->setClick([this] { registerProviders(); });
    Std_exitbutton1 = new fw::std_exitbutton(this);
    Std_exitbutton1->setObjectName(QStringLiteral("Std_exitbutton1"));
    Std_exitbutton1->setGeometry(572, y, 80, 30);

    connect(pfMain, &QTabWidget::currentChanged, this,
            [this](int index) { guard(QStringLiteral("Activate"), [&] { pageActivated(index + 1); }); });
}

void frmProviders::createSelectionPage()
{
    QWidget* page = pfMain->Pages(kProviderSelection);
    cntSearchGrid = new ProviderSearchGrid(page, QRect(6, 6, 628, 360), this);
    cntSearchGrid->setObjectName(QStringLiteral("cntSearchGrid"));
    cntSearchGrid->nColumnCount = 5;
    cntSearchGrid->setRecordSource(QStringLiteral("Providers"));
    cntSearchGrid->setColumn(1, QStringLiteral("cFirstName"), QStringLiteral("First Name"),
                             QStringLiteral("firstname"));
    cntSearchGrid->setColumn(2, QStringLiteral("cLastName"), QStringLiteral("Last Name"),
                             QStringLiteral("lastname"));
    cntSearchGrid->setColumn(3, QStringLiteral("cCity"), QStringLiteral("City"));
    cntSearchGrid->setColumn(4, QStringLiteral("cState"), QStringLiteral("State"));
    cntSearchGrid->setColumn(5, QStringLiteral("cZip"), QStringLiteral("Zip"));
}

void frmProviders::createInformationPage()
{
    QWidget* page = pfMain->Pages(kProviderInformation);
    const auto at = [](int x, int row, int w) { return QRect(x, 12 + row * 32, w, 24); };
    const auto caption = [&](const char* text, int x, int row, int w = 100) {
        label(page, QString::fromLatin1(text), at(x, row, w).translated(0, 3));
    };
    caption("Provider Name", 10, 0);
    txtFirstName =
        textBox(page, "txtFirstName", "cFirstName", at(120, 0, 220), QStringLiteral("Enter Provider Name"));
    txtFirstName->ilMandatory = true;
    txtFirstName->FirstEditField = true;
    caption("MI", 355, 0, 25);
    txtMi = textBox(page, "txtMi", "cMI", at(385, 0, 26), QStringLiteral("Enter Provider Middle Initial"));
    caption("Last Name", 10, 1);
    txtLastname = textBox(page, "txtLastname", "cLastName", at(120, 1, 170),
                          QStringLiteral("Enter Provider Last Name"));
    txtLastname->ilMandatory = true;
    caption("Gen:", 355, 1, 30);
    txtGeneration = textBox(page, "txtGeneration", "cGeneration", at(385, 1, 44),
                            QStringLiteral("Enter Provider Generation"), false);
    caption("Degree", 445, 1, 50);
    txtDegree = textBox(page, "txtDegree", "cDegree", at(500, 1, 60),
                        QStringLiteral("Enter Highest Degree Achieved by Provider"));
    caption("Address Line # 1", 10, 2);
    txtAddress1 = textBox(page, "txtAddress1", "cAddress1", at(120, 2, 250),
                          QStringLiteral("Enter Practice Address Line # 1"));
    caption("Address Line # 2", 10, 3);
    txtAddress2 = textBox(page, "txtAddress2", "cAddress2", at(120, 3, 250),
                          QStringLiteral("Enter Practice Address Line # 2"));
    caption("City", 10, 4);
    txtCity = textBox(page, "txtCity", "cCity", at(120, 4, 170), QStringLiteral("Enter Practice City"));
    caption("State", 300, 4, 40);
    Cmbstate1 = box<fw::cmbstate>(page, "Cmbstate1", "cState", at(345, 4, 70),
                                  QStringLiteral("Enter Practice State"));
    caption("Zip", 10, 5);
    txtZip = textBox(page, "txtZip", "cZip", at(120, 5, 100), QStringLiteral("Enter Practice Zipcode"), false,
                     QStringLiteral("#####-####"));
    caption("Phone", 10, 6);
    txtPhone = textBox(page, "txtPhone", "cPhone", at(120, 6, 110),
                       QStringLiteral("Enter Practice Phone Number"), false, QStringLiteral("###-###-####"));
    caption("Specialty", 10, 7);
    cmbSpecialty = box<SpecialtyList>(page, "cmbSpecialty", "cSpecialty", at(120, 7, 300),
                                      QStringLiteral("Select Practice Specialty"));
    caption("Provider Type", 10, 8);
    cboProvidertype = box<fw::cmbprovidertype>(page, "cboProvidertype", "cProviderType", at(120, 8, 220),
                                               QStringLiteral("Select Provider Type"));
}

void frmProviders::createNumbersPage()
{
    QWidget* page = pfMain->Pages(kImportantNumbers);
    nameCopies(page, "txtNumbers");
    const auto at = [](int row, int w) { return QRect(230, 90 + row * 32, w, 24); };
    const auto caption = [&](const char* text, int row) {
        label(page, QString::fromLatin1(text), QRect(10, 93 + row * 32, 215, 24));
    };
    caption("Tax ID Number:", 0);
    txtTaxid =
        textBox(page, "txtTaxid", "cTaxId", at(0, 100), QStringLiteral("Enter Provider Tax Id Number"));
    caption("Tax ID Type:", 1);
    cmbTaxind =
        box<fw::cmbtaxind>(page, "cmbTaxind", "cTaxIdDef", at(1, 230), QStringLiteral("Select Tax ID Type"));
    caption("BS Sub-Code:", 2);
    txtBSSubCode =
        textBox(page, "txtBSSubCode", "cBSSubCode", at(2, 80), QStringLiteral("Enter Provider UPIN Number"));
    caption("Dental License Number:", 3);
    txtDentlicno = textBox(page, "txtDentlicno", "cDentLicNo", at(3, 150),
                           QStringLiteral("Enter Provider Dental License Number"));
    caption("Vidora Divuvur Provider Id:", 4);
    txtChProvId = textBox(page, "txtChProvId", "cCHProvId", at(4, 80),
                          QStringLiteral("Enter Vidora Divuvur Provider ID Number"));
    caption("Social Security Number:", 5);
    txtSSN =
        textBox(page, "txtSSN", "cSSN", at(5, 110), QStringLiteral("Enter Provider Social Security Number"),
                false, QStringLiteral("###-##-####"));
    caption("National Provider ID Number:", 6);
    txtNPI = textBox(page, "txtNPI", "cNPI", at(6, 110), QStringLiteral("Enter Provider NPI Number"));
}

void frmProviders::createProviderIdsPage()
{
    QWidget* page = pfMain->Pages(kProviderIdsPage);
    nameCopies(page, "txtIds");
    grdProviderIds = new fw::std_de_grid(page, 6);
    grdProviderIds->setObjectName(QStringLiteral("grdProviderIds"));
    grdProviderIds->setGeometry(10, 76, 620, 250);
    const auto column = [&](int n, const char* field, const char* header, bool readOnly, bool upper,
                            int length) {
        fw::WorkAreaGridModel::Column& c = grdProviderIds->Columns(n);
        c.field = QString::fromLatin1(field);
        c.header = QString::fromLatin1(header);
        c.readOnly = readOnly;
        c.upperCase = upper;
        c.maxLength = length;
    };
    column(1, "cPayorId", "PayorId", false, true, 6);
    column(2, "cPayorName", "Payor Description", false, true, 0);
    column(3, "cInsurance_Type", "Insurance Type", false, false, 0);
    column(4, "cIdNum", "ID Number", false, true, 15);
    column(5, "tLastEdit", "Last Edit", true, false, 0);
    column(6, "cLastEditBy", "Edit By", true, false, 0);
    grdProviderIds->Columns(5).display = [](const Value& v) {
        return v.dateTime().isValid() ? v.dateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"))
                                      : QString();
    };
    grdProviderIds->binding().setColumnEditor(2, [](QWidget* parent) {
        auto* list = new fw::cmbinsurancetype(parent);
        list->ControlSource = QStringLiteral("ProviderIds.cInsurance_Type");
        return list;
    });
    grdProviderIds->setRowHeight(25);
    grdProviderIds->binding().onCellKey = [this](int cell, QKeyEvent* key) { cellKey(cell, key); };
    grdProviderIds->setRecordSource(QStringLiteral("ProviderIds"));

    cmdAddProviderId = new fw::std_commandbutton(page);
    cmdAddProviderId->setObjectName(QStringLiteral("cmdAddProviderId"));
    cmdAddProviderId->setText(QStringLiteral("Add Provider ID"));
    cmdAddProviderId->setGeometry(10, 336, 150, 28);
    cmdAddProviderId->setClick([this] { addProviderId(); });
    cmdDeleteProviderId = new fw::std_commandbutton(page);
    cmdDeleteProviderId->setObjectName(QStringLiteral("cmdDeleteProviderId"));
    cmdDeleteProviderId->setText(QStringLiteral("Delete Provider ID"));
    cmdDeleteProviderId->setGeometry(170, 336, 150, 28);
    cmdDeleteProviderId->setClick([this] { deleteProviderId(); });
}

bool frmProviders::Init(std::optional<int> consoleId)
{
    if (!std_consoleform::Init(consoleId))
        return false;
    m_state->Init(m_chId.value_or(0));
    setWindowTitle(m_state->caption());
    cmdRegisterProviders->setEnabled(m_state->registrationAvailable());
    if (!m_state->registrationAvailable())
        cmdRegisterProviders->setToolTip(
            QStringLiteral("Provider registration is not available for this clearinghouse."));
    pfMain->setActivePage(kProviderSelection);
    cntSearchGrid->txtSearchText->setFocus();
    SetButtons();
    return true;
}

void frmProviders::beforeTableUpdate(data::WorkArea& area)
{
    m_state->beforeTableUpdate(area);
}

void frmProviders::pageActivated(int page)
{
    switch (page) {
    case kProviderSelection:
        step(QStringLiteral("Activate"), [this] { return m_state->backToFirstProvider(); });
        cntSearchGrid->txtSearchText->setFocus();
        break;
    case kProviderIdsPage:
        step(QStringLiteral("Activate"), [this] { return m_state->showProviderIds(); });
        break;
    default:
        break;
    }
    Refresh();
}

void frmProviders::SetButtons()
{
    std_consoleform::SetButtons();
    if (!pfMain || !m_state)
        return;
    const auto enabled = providersPagesEnabled(icMode(), pfMain->ActivePage(), m_state->hasCurrentProvider());
    for (int i = 0; i < 4; ++i)
        pfMain->setTabEnabled(i, enabled[size_t(i)]);
    // Revert and the registration share the access key R: while Revert can be pressed it
    // takes it (a registration would be refused then anyway).
    cmdRegisterProviders->setText(isChanging(icMode()) ? QStringLiteral("Provider Registration")
                                                       : QStringLiteral("Provider &Registration"));
}

void frmProviders::addProvider()
{
    AddData();
    if (!fw::EditMode::isAdding(icMode()))
        return;
    step(QStringLiteral("AddData"), [this] { return m_state->fillNewProvider(); });
    SetButtons();
    pfMain->setActivePage(kProviderInformation);
    Refresh();
    txtFirstName->SetFocus();
}

void frmProviders::saveProviders()
{
    step(QStringLiteral("SaveData"),
         [this] { return m_state->stampForSave(pfMain->ActivePage(), os::clock().now()); });
    (void)SaveData();
    SetButtons();
}

void frmProviders::revertProviders()
{
    CancelData();
    SetButtons();
    if (m_state->providers().Eof()) {
        step(QStringLiteral("CancelData"), [this] { return m_state->backToLastProvider(); });
        Refresh();
    }
}

bool frmProviders::askDelete(const QString& question)
{
    return ui::current().messageBox(question, ui::kButtonsYesNo + ui::kIconStop, kDeleteTitle) ==
           ui::kAnswerYes;
}

void frmProviders::DeleteData()
{
    if (!m_state->hasCurrentProvider() || !askDelete(QStringLiteral("Delete this Provider:  Are you sure?")))
        return;
    step(QStringLiteral("DeleteData"), [this] { return m_state->deleteProvider(); });
    (void)SaveData();
    if (pfMain->ActivePage() == kProviderIdsPage)
        step(QStringLiteral("DeleteData"), [this] { return m_state->showProviderIds(); });
    Refresh();
    SetButtons();
}

void frmProviders::addProviderId()
{
    if (!m_state->hasCurrentProvider())
        return;
    step(QStringLiteral("AddProviderId"), [this] { return m_state->addProviderId(); });
    grdProviderIds->Refresh();
    grdProviderIds->setFocus();
    const int row = grdProviderIds->binding().model().currentRow();
    if (row >= 0)
        grdProviderIds->setCurrentIndex(grdProviderIds->model()->index(row, 0));
}

void frmProviders::deleteProviderId()
{
    if (!m_state->hasCurrentProvider() || m_state->providerIds().Eof() ||
        !askDelete(QStringLiteral("Delete this Provider ID:  Are you sure?")))
        return;
    step(QStringLiteral("DeleteProviderId"), [this] { return m_state->deleteProviderId(); });
    (void)SaveData();
    step(QStringLiteral("DeleteProviderId"), [this] { return m_state->showProviderIds(); });
    Refresh();
    SetButtons();
}

void frmProviders::cellKey(int column, QKeyEvent* key)
{
    // The text cells: PayorId, Payor Description, ID Number. The list cell follows the data
    // controls' own rule, which also locks the pages.
    const bool textCell = column == 0 || column == 1 || column == 3;
    if (!textCell || key->key() == Qt::Key_Escape || isChanging(icMode()))
        return;
    // The record buttons follow the mode; the cell being typed into and the page locks stay
    // as they are.
    setMode(fw::EditMode::kEdit);
    std_consoleform::SetButtons();
}

void frmProviders::registerProviders()
{
    if (m_registering)
        return;
    m_registering = true;
    const bool ran = m_state->registerProviders(isChanging(icMode()));
    m_registering = false;
    if (!ran)
        return;
    // The session's status window has gone: this window takes the keys again.
    activateWindow();
    Refresh();
}

void openProvidersWindow(QWidget* opener, qint64 chId)
{
    (void)fw::base_form::openModal<frmProviders>(opener, 9999, std::optional<qint64>(chId));
}

} // namespace tt::comm
