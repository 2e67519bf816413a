/*
 * Lets the user find a city by typed text, and delete a row, on a Cities table opened under an
 * alias of this form. The alias ties the parts together: Load opens the table under it,
 * createControls binds the grid to it, and cities() finds the work area by it for deleting, for
 * selectedTable and for the closing in Destroy. Init starts the search with the city given to the
 * constructor.
 */
#include "suite/ui/frmCityLookup.h"

#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/MessageStyle.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/MessageProcs.h"
#include "programs/common/PracticeData.h"

#include <QKeyEvent>
#include <QTimer>

namespace tt::suite {

namespace {
constexpr int kSearchWidth = 20;
// The second of Yes and No is the default, so a bare Enter answers No and keeps the row.
constexpr int kDeleteQuestionStyle = ui::kButtonsYesNo + ui::kIconQuestion + ui::kDefaultSecond;

QString alias()
{
    return QString::fromUtf16(frmCityLookup::kAlias);
}
} // namespace

frmCityLookup::frmCityLookup(QString city) : m_city(std::move(city))
{
    setObjectName(QStringLiteral("frmCityLookup"));
    setWindowTitle(QStringLiteral("City Lookup"));
}

// Looks the work area up on each call instead of keeping a pointer; DeleteCSZ and Destroy allow
// for null.
data::WorkArea* frmCityLookup::cities() const
{
    return dataSession().workArea(alias());
}

data::WorkArea* frmCityLookup::selectedTable()
{
    return cities();
}

bool frmCityLookup::Load()
{
    data::DataSession& session = dataSession();
    data::WorkArea* callersSelection = session.selected();
    auto common = runStep(QStringLiteral("Load"), [&] { return OpenCommon(session); });
    if (!common)
        return false;
    auto opened = runStep(QStringLiteral("Load"),
                          [&] { return session.openTable(**common, QStringLiteral("Cities"), alias()); });
    // Put back before the result is tested, so the opener's selection is restored when the opening
    // fails too.
    session.select(callersSelection);
    if (!opened)
        return false;
    return runStep(QStringLiteral("Load"), [&] { return (*opened)->SetOrder(QStringLiteral("LOOKUP")); })
        .has_value();
}

void frmCityLookup::createControls()
{
    std_lookup_form::createControls();
    setGeometry(100, 100, 480, 360);
    fw::base_searchgrid* grid = Base_searchgrid1;
    grid->Ql_label1->setText(QStringLiteral("Enter Search Text:"));
    grid->txtSearchText->setMaxLength(kSearchWidth);
    grid->nColumnCount = 3;
    grid->setRecordSource(alias());
    // The order named for this column is the one Load sets, so grid and table agree from the
    // start.
    grid->setColumn(1, QStringLiteral("ccity"), QStringLiteral("City"), QStringLiteral("LOOKUP"));
    grid->setColumn(2, QStringLiteral("cstate"), QStringLiteral("ST"), QStringLiteral("STATE"));
    grid->setColumn(3, QStringLiteral("czip"), QStringLiteral("Zip"), QStringLiteral("ZIP"));
    grid->grdSearch->setShowGrid(false);
    grid->grdSearch->installEventFilter(this);

    lblDeleteHint = new fw::std_label(this);
    lblDeleteHint->setObjectName(QStringLiteral("lblDeleteHint"));
    lblDeleteHint->setText(QStringLiteral("Press Delete to Delete City, State Zip Combination."));
    lblDeleteHint->setWordWrap(true);
    lblDeleteHint->setGeometry(8, 286, 280, 60);
}

bool frmCityLookup::Init(std::optional<int> consoleId)
{
    if (!std_lookup_form::Init(consoleId))
        return false;
    // Cut to the 20 characters the box accepts and put in upper case: "new york" is searched as
    // NEW YORK.
    Base_searchgrid1->txtSearchText->setText(m_city.toUpper().left(kSearchWidth));
    Base_searchgrid1->InteractiveChange();
    const bool empty = Base_searchgrid1->txtSearchText->text().trimmed().isEmpty();
    // Deferred to the event loop, so the focus is set after Init has returned. With a city given
    // the list gets it, otherwise the search box. The context object drops the call if the form is
    // destroyed first.
    QTimer::singleShot(0, this, [this, empty] {
        if (empty)
            Base_searchgrid1->txtSearchText->setFocus();
        else
            Base_searchgrid1->grdSearch->setFocus();
    });
    return true;
}

bool frmCityLookup::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the Delete key from the grid itself; other events go on to the base
    // class.
    if (watched == Base_searchgrid1->grdSearch && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        guard(QStringLiteral("KeyPress"), [this] { DeleteCSZ(); });
        return true;
    }
    return std_lookup_form::eventFilter(watched, event);
}

void frmCityLookup::DeleteCSZ()
{
    // Past either end there is no current row, so the question is not even asked.
    data::WorkArea* area = cities();
    if (!area || area->Eof() || area->Bof())
        return;
    if (ui::current().messageBox(
            QStringLiteral("Delete this City, State and Zip Combination:  Are you sure?"),
            kDeleteQuestionStyle, suiteAlertTitle()) != ui::kAnswerYes)
        return;
    if (!runStep(QStringLiteral("DeleteCSZ"), [area] { return area->Delete(); }))
        return;
    // Reached only after a successful delete; it repeats the search with the text still in the
    // box.
    Base_searchgrid1->InteractiveChange();
}

// Closes this alias alone, and before the base class does its own Destroy; null means there is
// nothing to close.
void frmCityLookup::Destroy()
{
    if (data::WorkArea* area = cities())
        dataSession().close(area);
    std_lookup_form::Destroy();
}

} // namespace tt::suite
