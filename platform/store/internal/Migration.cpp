/*
 * Upgrades a store's tables one version at a time by running the changes of each step as SQL. When
 * the last step is done, the resulting columns are compared with those the model would create, and
 * only then is the new version number written. The first failure ends the run and goes back to the
 * caller, whose transaction has to undo what was already changed.
 */
#include "platform/store/internal/Migration.h"

#include "platform/store/StoreErrors.h"
#include "platform/store/internal/SchemaSql.h"
#include "platform/store/internal/SqliteStatement.h"

#include <QHash>

#include <sqlite3.h>

namespace platform::sqlite {

namespace {

// Adds the column, then fills existing rows if the change gives a value of its own. SQLite accepts
// a NOT NULL column on a table with rows only with a non-null default, which the numeric columns'
// "DEFAULT 0" provides.
std::optional<Error> addAttribute(sqlite3 *db, const ModelChange &change)
{
    const QByteArray table = quoted(change.entity);
    const QByteArray column = quoted(change.attribute);
    if (auto reason = exec(db, "ALTER TABLE " + table + " ADD COLUMN " + column + ' ' + columnType(change.type)))
        return reason;
    // The column's own default is the type's; another value is written into
    // the rows there are, so that the column stays as a new store has it.
    const QVariant value = change.value.isValid() ? normalizedValue(change.type, change.value) : QVariant();
    // With no value given, or one equal to the type's default, the rows already read back
    // correctly and the update of the whole table is spared.
    if (!value.isValid() || value == defaultValue(change.type))
        return std::nullopt;
    // There is no WHERE: the column is new, so no row can hold a value worth keeping.
    Statement fill(db, "UPDATE " + table + " SET " + column + " = ?");
    if (!fill.isValid())
        return lastError(db, QStringLiteral("fill ") + change.attribute);
    fill.bind(1, value);
    if (fill.step() != SQLITE_DONE)
        return lastError(db, QStringLiteral("fill ") + change.attribute);
    return std::nullopt;
}

// Changes run in the order the step lists them, so a later one must use the names that earlier
// ones left behind. A rename keeps the column's values, type and default.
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

// Every attribute's column as the model would make it: a step that added a
// column of another type, or renamed one onto a name the model keeps
// otherwise, leaves a store whose values would read back changed.
std::optional<Error> checkColumns(sqlite3 *db, const ObjectModel &model)
{
    Statement columns(db, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)");
    if (!columns.isValid())
        return lastError(db, QStringLiteral("columns"));
    for (int e = 0; e < model.entityCount(); ++e) {
        const EntityDescription &entity = model.entity(e);
        QHash<QString, ColumnShape> stored;
        // Needed before each new bind, as SQLite refuses to bind to a statement that is still
        // being stepped.
        columns.reset();
        columns.bind(1, entity.name);
        while (columns.step() == SQLITE_ROW)
            stored.insert(columns.columnText(0),
                          {columns.columnText(1).toUpper().toUtf8(), columns.columnInt64(2) != 0,
                           columns.columnIsNull(3) ? QByteArray() : columns.columnText(3).toUtf8()});
        // Only the model's attributes are looked up, so extra columns in the table are let
        // through.
        for (const AttributeDescription &attribute : entity.attributes) {
            const auto found = stored.constFind(attribute.name);
            if (found == stored.cend())
                continue; // a missing column fails the statements' preparation
            const ColumnShape wanted = columnShape(attribute.type);
            // For example, a text column renamed onto an Int32 attribute is found as "TEXT" where
            // "INTEGER NOT NULL DEFAULT 0" is wanted, and the migration fails.
            if (*found != wanted)
                return StoreErrors::make(StoreErrors::IncompatibleStore,
                                         QStringLiteral("the column %1.%2 is %3 after the steps, the model's is %4")
                                             .arg(entity.name, attribute.name,
                                                  QString::fromUtf8(columnDefinition(*found)),
                                                  QString::fromUtf8(columnDefinition(wanted))));
        }
    }
    return std::nullopt;
}

} // namespace

// Going from version 1 to 3 runs the steps from 1 and from 2, checks the columns and records 3.
// When fromVersion already equals the model's version no step runs, but the check and the write
// still do.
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
                // The code and domain stay those of the failed change; only the text gains the
                // version whose step failed.
                reason->description =
                    QStringLiteral("migrating from layout version %1: %2").arg(version).arg(reason->description);
                return reason;
            }
        }
    }
    if (auto reason = checkColumns(db, model))
        return reason;
    return exec(db, "PRAGMA user_version = " + QByteArray::number(model.version()));
}

} // namespace platform::sqlite
