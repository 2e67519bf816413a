/*
 * Shows one tip at a time from a table opened in a data session that the window owns. The
 * constructor only builds the controls; Init must follow it to register their sizes for resizing
 * and to open the table. From then on NextTip moves the table's record pointer and refresh copies
 * the current row into the text box. Continue, also reached by Esc, hands the check box's state
 * over before the window closes.
 */
#include "shell/ui/tips.h"

#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "programs/common/AppObject.h"
#include "programs/common/Globals.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcTips, "tt.shell.tips")

const data::TableSchema& tipsSchema()
{
    // Built at the first call and kept, so later windows use the same schema.
    static const data::TableSchema s{
        QStringLiteral("Tips"), {data::FieldDef::memo(QStringLiteral("mTip"))}, {}};
    return s;
}

} // namespace

tips::tips(QWidget* parent) : fw::standalone_form(parent)
{
    setObjectName(QStringLiteral("tips"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(420, 260);
    Label1 = new QLabel(QStringLiteral("Did you know that..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(70, 12, 330, 24);
    QFont heading = Label1->font();
    heading.setPointSize(12);
    heading.setBold(true);
    Label1->setFont(heading);
    auto* shape = new QFrame(this);
    shape->setFrameShape(QFrame::Box);
    shape->setGeometry(10, 44, 400, 150);
    auto* picture = new QLabel(this);
    picture->setGeometry(12, 10, 48, 30);
    edtMessage = new QPlainTextEdit(this);
    edtMessage->setObjectName(QStringLiteral("edtMessage"));
    edtMessage->setReadOnly(true);
    edtMessage->setGeometry(16, 50, 388, 138);
    chkShowTipsAtStartup = new QCheckBox(QStringLiteral("Show Tips at Startup"), this);
    chkShowTipsAtStartup->setObjectName(QStringLiteral("chkShowTipsAtStartup"));
    chkShowTipsAtStartup->setGeometry(10, 214, 180, 24);
    cmdNextTip = new QPushButton(QStringLiteral("&Next Tip"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip->setGeometry(210, 210, 95, 30);
    cmdContinue = new QPushButton(QStringLiteral("&Continue"), this);
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdContinue->setGeometry(315, 210, 95, 30);
    connect(cmdNextTip, &QPushButton::clicked, this, &tips::NextTip);
    connect(cmdContinue, &QPushButton::clicked, this, &tips::Continue);
}

// Defined here, where DataSession is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
tips::~tips() = default;

bool tips::Init()
{
    // Done before any early return, so the window resizes its controls even when it has no table.
    sizes.RegisterControls(this);
    m_registered = true;
    const ApplicationObject* app = goApp();
    if (!app)
        return true;
    setWindowTitle(QStringLiteral("Tips for ") + app->icSystemName());
    auto session = data::DataSession::create();
    if (!session) {
        qCWarning(lcTips) << "no data session for the tips:" << session.error().message;
        return false;
    }
    // The member keeps the session alive beyond Init, because m_tips points to a work area opened
    // in it.
    m_session = std::move(*session);
    const QString path = QDir(folders().gcHelpPath).filePath(QStringLiteral("Tips.db"));
    auto opened = data::openFreeTable(*m_session, path, tipsSchema(), {}, data::MissingFile::Never);
    if (!opened) {
        qCWarning(lcTips) << "no tips:" << opened.error().message;
        return false;
    }
    m_tips = *opened;
    refresh();
    return true;
}

QString tips::currentTip() const
{
    return m_tips && !m_tips->Eof() ? m_tips->Field(u"mTip").text() : QString();
}

void tips::refresh()
{
    edtMessage->setPlainText(currentTip());
}

void tips::NextTip()
{
    if (!m_tips)
        return;
    // NextTip itself stops at the last tip, so this case covers a pointer that already stands past
    // the end, as in an empty table.
    if (m_tips->Eof()) {
        (void)m_tips->GoTop();
    } else {
        auto count = m_tips->RecCount();
        QRandomGenerator chance(quint32(os::clock().now().toMSecsSinceEpoch()));
        // The draw is at least 0 and below 1, so with 10 tips the step is 0 to 9: 0.37 gives 3,
        // and 0.05 gives 0, which shows the same tip again. A count that cannot be read also gives
        // 0.
        const qint64 step = count ? qint64(chance.generateDouble() * double(*count)) : 0;
        (void)m_tips->Skip(step);
        if (m_tips->Eof())
            (void)m_tips->GoBottom();
    }
    refresh();
}

void tips::SetUserTips()
{
    // The user's choice is kept by the security manager, which owns the users' rows.
    const ApplicationObject* app = goApp();
    if (SecurityManager* security = app ? app->oSecurityMgr() : nullptr)
        security->SetUserTips(chkShowTipsAtStartup->isChecked());
}

void tips::Continue()
{
    SetUserTips();
    close();
}

void tips::resizeEvent(QResizeEvent* e)
{
    fw::standalone_form::resizeEvent(e);
    // A resize can arrive before Init has recorded the sizes; there is nothing to scale from until
    // then.
    if (m_registered)
        sizes.ResizeControls(this);
}

void tips::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Going through the button makes Esc hand over the check box's choice as well.
        cmdContinue->click();
        return;
    }
    fw::standalone_form::keyPressEvent(e);
}

} // namespace tt::shell
