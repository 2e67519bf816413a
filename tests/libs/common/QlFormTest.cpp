#include "libs/common/FormDimTable.h"
#include "libs/common/ui/ql_commandgroup.h"
#include "libs/common/ui/ql_form.h"
#include "libs/common/ui/ql_grid.h"
#include "libs/common/ui/ql_label.h"
#include "libs/common/ui/ql_optiongroup.h"
#include "libs/common/ui/ql_pageframe.h"
#include "tests/libs/common/DisplayCapture.h"
#include "tests/libs/common/Printers.h"
#include "tests/libs/common/TestApplication.h"
#include "tests/support/ProgramFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace tt;
using namespace tt::fw;

namespace {

int g_queryUnloads = 0;

QSize screenSize()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

// A window designed at 400 x 300 at left 10, top 20, with one control of each registering kind.
class TestWindow : public ql_form
{
public:
    explicit TestWindow(QString version = QStringLiteral("01.00.00"), QRect design = QRect(10, 20, 400, 300),
                        bool fit = true)
        : m_design(design)
    {
        setObjectName(QStringLiteral("frmTest"));
        sVersion = std::move(version);
        SetDynamicResolution = fit;
    }

    ql_label* label = nullptr;
    ql_label* pageLabel = nullptr;
    ql_optiongroup* options = nullptr;
    ql_commandgroup* buttons = nullptr;
    ql_pageframe* pages = nullptr;
    ql_grid* grid = nullptr;
    void QueryUnload() override
    {
        ++g_queryUnloads;
        ql_form::QueryUnload();
    }

protected:
    void createControls() override
    {
        setGeometry(m_design);
        label = new ql_label(this);
        label->setGeometry(10, 10, 100, 20);
        QFont f = label->font();
        f.setPointSize(10);
        label->setFont(f);
        options = new ql_optiongroup(this);
        options->setGeometry(10, 40, 100, 60);
        buttons = new ql_commandgroup(this);
        buttons->move(150, 40);
        pages = new ql_pageframe(this);
        pages->setGeometry(10, 120, 380, 150);
        pageLabel = new ql_label(pages->Pages(1));
        pageLabel->setGeometry(5, 5, 80, 20);
        grid = new ql_grid(this);
        grid->setGeometry(200, 10, 190, 100);
        grid->setModel(new QStandardItemModel(3, 2, grid));
        grid->setColumnWidth(0, 60);
        grid->setColumnWidth(1, 40);
        grid->verticalHeader()->setMinimumSectionSize(5);
        grid->verticalHeader()->setDefaultSectionSize(20);
    }
    void AddShortCutItems(QMenu& shortcut) override { shortcut.addAction(QStringLiteral("Print Screen")); }

private:
    QRect m_design;
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::optional<FormDimRow> storedRow(const tt::test::ProgramFolder& folder, const QString& user = {})
{
    auto row = FormDimTable(folder.path()).find(FormDimKey{user, QStringLiteral("FRMTEST")});
    return row ? *row : std::nullopt;
}

} // namespace

TEST(QlForm, ControlsRegisterInOrderAndScaleFromTheirDesign)
{
    test::ProgramFolder folder;
    QPointer<TestWindow> w = base_form::open<TestWindow>(std::nullopt);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->inConsoleId, 9999);
    EXPECT_EQ(w->OriginalHeight, 300);
    EXPECT_EQ(w->OriginalLeft, 10);

    const QList<QObject*> expected{w->label,
                                   w->options,
                                   w->buttons,
                                   w->buttons->Buttons(1),
                                   w->buttons->Buttons(2),
                                   w->pageLabel,
                                   w->pages->Pages(1),
                                   w->pages->Pages(2),
                                   w->pages,
                                   w->grid,
                                   w->grid,
                                   w->grid};
    EXPECT_EQ(w->RegisteredObjects(), expected);
    EXPECT_EQ(w->RegisteredObjectCounter(), 12);
    const RegisteredObjectSize labelSize = w->RegisteredObjectSizes()[0];
    EXPECT_EQ(labelSize.values, (std::array<int, 6>{20, 100, 10, 10, 10, 0}));
    EXPECT_FALSE(w->RegisteredObjectSizes()[1].has(SizeProperty::FontSize)); // an option group has none
    EXPECT_EQ(w->RegisteredObjectSizes()[9].value(SizeProperty::RowHeight), 20);
    EXPECT_EQ(w->RegisteredObjectSizes()[11].values, (std::array<int, 6>{0, 40, 0, 0, 0, 0}));

    const QRect optionDesign = w->options->Buttons(2)->geometry();
    const int optionFont = w->options->Buttons(1)->font().pointSize();
    w->resize(800, 450); // w = 2, h = 1.5
    settle();
    EXPECT_EQ(w->label->geometry(), QRect(20, 15, 200, 30));
    EXPECT_EQ(w->label->font().pointSize(), 15); // 10 x the smaller ratio
    EXPECT_EQ(w->pageLabel->geometry(), QRect(10, 8, 160, 30));
    EXPECT_EQ(w->options->geometry(), QRect(20, 60, 200, 90));
    EXPECT_EQ(w->options->Buttons(2)->geometry(), optionDesign); // its buttons are not registered
    EXPECT_EQ(w->options->Buttons(1)->font().pointSize(), optionFont);
    EXPECT_EQ(w->buttons->Buttons(2)->geometry(), QRect(10, 54, 168, 41));
    EXPECT_EQ(w->grid->columnWidth(0), 120);
    EXPECT_EQ(w->grid->verticalHeader()->defaultSectionSize(), 30);
    EXPECT_EQ(w->PreviousHeight, 450);
    EXPECT_EQ(w->PreviousWidth, 800);

    // Back to the design.
    w->ResetSize();
    EXPECT_EQ(w->geometry(), QRect(10, 20, 400, 300));
    EXPECT_EQ(w->label->geometry(), QRect(10, 10, 100, 20));
    EXPECT_EQ(w->label->font().pointSize(), 10);

    // A control added at run time registers once, with its geometry then as its design.
    auto* late = new ql_label(w);
    late->setGeometry(300, 250, 50, 20);
    w->initialiseControls(w);
    EXPECT_EQ(w->RegisteredObjectCounter(), 13);
    EXPECT_EQ(w->RegisteredObjects().last(), late);
    w->Release();
    settle();
}

TEST(QlForm, AWindowThatSkipsItsInitialisationIsNotScaledButStillRemembered)
{
    test::ProgramFolder folder;
    class Skipper : public TestWindow
    {
    public:
        bool Init(std::optional<int>) override { return true; }
    };
    QPointer<Skipper> w = base_form::open<Skipper>(std::nullopt);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->inConsoleId, 0);
    EXPECT_EQ(w->OriginalHeight, 0);
    w->resize(600, 600);
    settle();
    EXPECT_EQ(w->label->geometry(), QRect(10, 10, 100, 20));
    w->Release();
    settle();
    EXPECT_EQ(storedRow(folder)->geometry.width, 600);
}

TEST(QlForm, RemembersItsGeometryPerUserAndVersion)
{
    test::ProgramFolder folder;
    // First opening: no table yet; the window keeps its design, its row is written on closing.
    QPointer<TestWindow> w = base_form::open<TestWindow>(0);
    ASSERT_TRUE(w);
    EXPECT_TRUE(QFileInfo::exists(folder.file(FormDimTable::fileName())));
    EXPECT_FALSE(storedRow(folder));
    w->setGeometry(30, 40, 500, 360);
    settle();
    w->close();
    settle();
    auto row = storedRow(folder);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->geometry, (FormGeometry{360, 500, 40, 30}));
    EXPECT_EQ(row->SVersion, QStringLiteral("01.00.00"));

    // Next opening restores it and scales the controls to it.
    w = base_form::open<TestWindow>(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->geometry(), QRect(30, 40, 500, 360));
    EXPECT_EQ(w->label->geometry(), QRect(13, 12, 125, 24));
    w->Release();
    settle();

    // Another version ignores the row once and overwrites it, version included.
    w = base_form::open<TestWindow>(0, QStringLiteral("02.00.00"));
    EXPECT_EQ(w->geometry(), QRect(10, 20, 400, 300));
    w->Release();
    settle();
    EXPECT_EQ(storedRow(folder)->SVersion, QStringLiteral("02.00.00"));
    EXPECT_EQ(storedRow(folder)->geometry, (FormGeometry{300, 400, 20, 10}));

    // A remembered geometry larger than the screen comes back at the screen's size in its
    // corner (the platform keeps the window's frame on the screen).
    const QSize screen = screenSize();
    ASSERT_TRUE(FormDimTable(folder.path())
                    .save(FormDimRow{FormDimKey{{}, QStringLiteral("FRMTEST")}, QStringLiteral("01.00.00"),
                                     FormGeometry{screen.height() + 100, screen.width() + 500, 10, 20}}));
    w = base_form::open<TestWindow>(0);
    EXPECT_EQ(w->geometry().size(), screen);
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(0, 0));
    w->Release();
    settle();

    // A logged-in user has rows of his own.
    test::TestApplication app;
    w = base_form::open<TestWindow>(0);
    EXPECT_EQ(w->geometry(), QRect(10, 20, 400, 300));
    w->Release();
    settle();
    EXPECT_TRUE(storedRow(folder, QStringLiteral("ADM")));
}

TEST(QlForm, ShortcutMenuResetsAndClosesWithoutQueryUnload)
{
    test::ProgramFolder folder;
    test::TestApplication app;
    app.release = [](QObject* o) { static_cast<base_form*>(o)->Release(); };
    // Designed larger than the screen and not fitted when it opens.
    const QSize screen = screenSize();
    const QRect design(50, 60, screen.width() + 200, screen.height() + 100);
    QPointer<TestWindow> w = base_form::open<TestWindow>(3, QStringLiteral("01.00.00"), design, false);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->geometry(), design);

    QMenu* menu = w->shortcutMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Reset to Default\tCTRL+R"));
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Close Form\tALT+X"));
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Print Screen"));

    // "Reset to Default" fits the window to the screen whatever SetDynamicResolution says.
    actions[0]->trigger();
    const QRect fitted(0, 0, screen.width(), screen.height() - 30);
    EXPECT_EQ(w->geometry(), fitted);
    EXPECT_EQ(w->maximumHeight(), fitted.height());

    // "Close Form" releases the window: no query-unload step, no forms-manager close, but
    // the geometry is written.
    g_queryUnloads = 0;
    actions[2]->trigger();
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(g_queryUnloads, 0);
    EXPECT_FALSE(app.calls.contains(QStringLiteral("CloseForm 1")));
    auto row = storedRow(folder, QStringLiteral("ADM"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->geometry, (FormGeometry{fitted.height(), fitted.width(), 0, 0}));
}

TEST(QlForm, UserCloseFreesTheParkingPlaceThenClosesThroughTheManager)
{
    test::ProgramFolder folder;
    test::TestApplication app;
    app.release = [](QObject* o) { static_cast<base_form*>(o)->Release(); };
    QPointer<TestWindow> w = base_form::open<TestWindow>(std::nullopt);
    ASSERT_TRUE(w);
    app.calls.clear();
    w->close();
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(app.calls, (QStringList{QStringLiteral("UnPlaceMin 1"), QStringLiteral("CloseForm 1")}));
    EXPECT_TRUE(storedRow(folder, QStringLiteral("ADM")));
}

TEST(QlForm, AControlOnAnotherWindowIsAnErrorOfTheControl)
{
    test::DisplayCapture display;
    class PlainWindow : public base_form
    {
    protected:
        void createControls() override { new ql_label(this); }
    };
    QPointer<PlainWindow> w = base_form::open<PlainWindow>(std::nullopt);
    ASSERT_TRUE(w);
    ASSERT_EQ(display.shown.size(), 1);
    EXPECT_TRUE(display.shown[0].startsWith(QStringLiteral("Error : 1925 ql_label : Init\r")))
        << display.shown[0].toStdString();
    EXPECT_TRUE(w->findChild<ql_label*>()); // the control stays
    w->Release();
    settle();
}
