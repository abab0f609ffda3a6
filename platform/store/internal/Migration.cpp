#include "platform/store/internal/Migration.h"

#include "platform/store/StoreErrors.h"
#include "platform/store/internal/SchemaSql.h"
#include "platform/store/internal/SqliteStatement.h"

#include <sqlite3.h>

namespace platform::sqlite {

namespace {

std::optional<Error> addAttribute(sqlite3 *db, const ModelChange &change)
{
    const QByteArray table = quoted(change.entity);
    const QByteArray column = quoted(change.attribute);
    if (auto reason = exec(db, "ALTER TABLE " + table + " ADD COLUMN " + column + ' ' + columnType(change.type)))
        return reason;
    // The column's own default is the type's; another value is written into
    // the rows there are, so that the column stays as a new store has it.
    const QVariant value = change.value.isValid() ? normalizedValue(change.type, change.value) : QVariant();
    if (!value.isValid() || value == defaultValue(change.type))
        return std::nullopt;
    Statement fill(db, "UPDATE " + table + " SET " + column + " = ?");
    if (!fill.isValid())
        return lastError(db, QStringLiteral("fill ") + change.attribute);
    fill.bind(1, value);
    if (fill.step() != SQLITE_DONE)
        return lastError(db, QStringLiteral("fill ") + change.attribute);
    return std::nullopt;
}

std::optional<Error> apply(sqlite3 *db, const ModelChange &change)
{
    switch (change.kind) {
    case ModelChange::Kind::AddAttribute:
        return addAttribute(db, change);
    case ModelChange::Kind::RenameAttribute:
        return exec(db, "ALTER TABLE " + quoted(change.entity) + " RENAME COLUMN " + quoted(change.attribute) + " TO " +
                            quoted(change.newName));
    }
    return std::nullopt;
}

} // namespace

std::optional<Error> migrate(sqlite3 *db, const ObjectModel &model, int fromVersion)
{
    for (int version = fromVersion; version < model.version(); ++version) {
        const MigrationStep *step = model.migrationStep(version);
        if (!step)
            return StoreErrors::make(StoreErrors::IncompatibleStore,
                                     QStringLiteral("the store has layout version %1, this app reads version %2 "
                                                    "and has no step from version %3")
                                         .arg(fromVersion)
                                         .arg(model.version())
                                         .arg(version));
        for (const ModelChange &change : step->changes) {
            if (auto reason = apply(db, change)) {
                reason->description =
                    QStringLiteral("migrating from layout version %1: %2").arg(version).arg(reason->description);
                return reason;
            }
        }
    }
    return exec(db, "PRAGMA user_version = " + QByteArray::number(model.version()));
}

} // namespace platform::sqlite
