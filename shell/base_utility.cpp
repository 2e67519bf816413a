#include "shell/base_utility.h"

#include "platform/data/DataSession.h"
#include "platform/os/FileCopy.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/LegacyDataHelpers.h"

#include <QDateTime>
#include <QFileInfo>

namespace tt::shell {

bool base_utility::DBOpen(const QString& cDB2Open, bool lExclusive, data::DataSession* session)
{
    const QString name = cDB2Open.toUpper();
    if (name.contains(u'/') || name.contains(u'\\')) {
        (void)ui::current().messageBox(QStringLiteral("Sorry, unable to open database: ") + name +
                                           QStringLiteral("\rPlease call Systems Support ASAP!"),
                                       ui::kButtonsOk, QStringLiteral("Database Open Failure"));
        return false;
    }
    if (!session) {
        auto standard = data::defaultDataSession();
        if (!standard) {
            bool opened = true;
            DBNotAvailable(opened, name);
            return false;
        }
        session = *standard;
    }
    return OpenDB(*session, name, lExclusive);
}

bool base_utility::CopyFile(const QString& cSourceFile, const QString& cDestFile)
{
    bool copied = true;
    {
        fw::ScopedErrorCommand onlyClearsTheFlag([&copied](const fw::ErrorCall&) {
            copied = false;
            return fw::ErrorAnswer::Ignore;
        });
        ui::current().waitWindow(QStringLiteral("One moment please...\rUpdating ") + cDestFile +
                                 QStringLiteral(" ..."));
        (void)runStep(QStringLiteral("CopyFile"), [&] {
            return os::copyFileComplete(cSourceFile, cDestFile, os::ExistingTarget::Replace);
        });
    }
    ui::current().clearWaitWindow();
    return copied;
}

void base_utility::DBNotAvailable(bool& l_Opened, const QString& cDBToOpen)
{
    DBNotAvail(l_Opened, cDBToOpen);
}

bool base_utility::NewerFile(const QString& cFile1, const QString& cFile2) const
{
    const QFileInfo first(cFile1);
    const QFileInfo second(cFile2);
    if (!second.exists())
        return true;
    if (!first.exists())
        return false;
    // To the second: what the two files' dates and times of day show.
    return first.lastModified().toSecsSinceEpoch() > second.lastModified().toSecsSinceEpoch();
}

} // namespace tt::shell
