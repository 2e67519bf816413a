#include "communications/TransporterDatabase.h"

#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"
#include "platform/os/AtomicFile.h"
#include "programs/common/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

// The installed rows are compiled into the program; a static library needs them named.
static void initInstalledRows()
{
    Q_INIT_RESOURCE(transporter);
}

namespace tt::comm {

namespace {

const QString kRowsResource = QStringLiteral(":/transporter/rows.json");

Value jsonToValue(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return Value(v.toBool());
    case QJsonValue::Double:
        return Value(v.toDouble());
    case QJsonValue::String:
        return Value(v.toString());
    default:
        return Value();
    }
}

Result<QJsonObject> installedRows()
{
    initInstalledRows();
    QFile f(kRowsResource);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The program's installed rows are missing (%1).").arg(kRowsResource));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return fail(
            QStringLiteral("The program's installed rows cannot be read: %1").arg(error.errorString()));
    return doc.object();
}

Status fillInstalledRows(data::DataSession& session, data::Database& db)
{
    auto rows = installedRows();
    if (!rows)
        return tl::unexpected(rows.error());
    if (auto s = session.beginTransaction(); !s)
        return s;
    for (auto it = rows->constBegin(); it != rows->constEnd(); ++it) {
        std::vector<data::FieldValues> table;
        for (const QJsonValue& row : it.value().toArray()) {
            data::FieldValues& values = table.emplace_back();
            const QJsonObject fields = row.toObject();
            for (auto f = fields.constBegin(); f != fields.constEnd(); ++f)
                values.emplace_back(f.key(), jsonToValue(f.value()));
        }
        if (auto added = session.appendRows(db, it.key(), table); !added) {
            (void)session.rollbackTransaction();
            return tl::unexpected(added.error());
        }
    }
    return session.endTransaction();
}

} // namespace

Status buildTransporterDatabase(const QString& path)
{
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    // Under its temporary name the file is built in place, without a sync per commit; it is
    // synced once it is full.
    data::OpenOptions options;
    options.missing = data::MissingFile::CreatePrivate;
    auto db = (*session)->openDatabase(path, transporterSchema(), options);
    if (!db)
        return tl::unexpected(db.error());
    if (auto s = fillInstalledRows(**session, **db); !s)
        return s;
    if (auto s = (*session)->closeDatabase(*db); !s)
        return s;
    return os::syncFile(path);
}

namespace {

// The template's bytes under the database's name: the same file a build would make, without
// building its schema and rows once more. It is written under the program's temporary name,
// held until it takes its name, so that a start killed meanwhile leaves a file the next
// start's clean-up removes.
Status copyTemplate(QFile& source, const QString& path, os::ExistingTarget existing)
{
    const QByteArray bytes = source.readAll();
    if (bytes.isEmpty())
        return fail(QStringLiteral("Cannot read the template of %1").arg(path));
    return os::writeFileAtomically(path, bytes, existing);
}

} // namespace

QString transporterDatabasePath()
{
    return folders().gcDefaultDataPath + QStringLiteral("Transporter.db");
}

void useCurrentFolderWhenNoDataFolder()
{
    if (folders().gcDefaultDataPath.isEmpty())
        setFolders(FolderGlobals::forProgramFolder(QDir::currentPath()));
}

Status ensureTransporterDatabase()
{
    const QString path = transporterDatabasePath();
    os::ExistingTarget existing = os::ExistingTarget::Refuse;
    if (QFileInfo::exists(path)) {
        auto tables = data::inspectDatabaseFile(path, transporterSchema());
        if (!tables)
            return tl::unexpected(tables.error());
        if (tables->holdsTables && !tables->missing.isEmpty())
            return fail(QStringLiteral("The database %1 lacks the tables %2. They are not made anew, which "
                                       "would start the batch numbers and the records over; restore the "
                                       "database from a backup.")
                            .arg(QDir::toNativeSeparators(path), tables->missing.join(QStringLiteral(", "))));
        if (tables->holdsTables)
            return {};
        // A file without a single table (an empty file among them) holds nothing to keep.
        existing = os::ExistingTarget::Replace;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Unable to create the data folder %1").arg(folder));

    Status built;
    if (QFile templateFile(kTemplateDatabaseResource); templateFile.open(QIODevice::ReadOnly)) {
        built = copyTemplate(templateFile, path, existing);
    } else {
        const QString building = folder + QStringLiteral("/.Transporter.db.") +
                                 QString::number(QRandomGenerator::global()->generate64(), 36);
        built = buildTransporterDatabase(building);
        if (built)
            built = os::moveIntoPlace(building, path, existing);
        if (built)
            os::syncFolder(folder);
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
    }
    // Another workstation may have put its copy in place first; that one serves.
    if (!built && QFileInfo::exists(path))
        return {};
    return built;
}

Result<data::Database*> openTransporter(data::DataSession& session)
{
    // A database that holds every table opens at once, checked by the open itself: the full
    // check below would read the file in a connection of its own first. Whatever else this
    // open meets (no file, an empty one, tables missing, a damaged file) goes by that check.
    if (QFileInfo::exists(transporterDatabasePath())) {
        data::OpenOptions options;
        options.missing = data::MissingFile::Never;
        if (auto db = session.openDatabase(transporterDatabasePath(), transporterSchema(), options))
            return db;
    }
    if (auto s = ensureTransporterDatabase(); !s)
        return tl::unexpected(s.error());
    return session.openDatabase(transporterDatabasePath(), transporterSchema());
}

} // namespace tt::comm
