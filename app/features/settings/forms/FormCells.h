#pragma once

#include "app/features/settings/forms/FormField.h"

#include "platform/tables/IndexPath.h"

#include <QString>

namespace platform::ui {
class TableView;
class TableViewCell;
class TextField;
}
class ButtonTableViewCell;
class ButtonTableViewCellDelegate;
class FieldTableViewCell;
class FieldTableViewCellDelegate;

// How a form table shows its fields: the row class and reuse identifier of
// each field kind, and the configuration of a row for a field. Every
// configuration sets all of the row's properties again, since rows are
// reused.
namespace FormCells {

// Registers every row class under its reuse identifier.
void registerCells(platform::ui::TableView &table);
// Empty for a kind without a row (15 and unknown codes).
QString reuseIdentifierForType(int type);

// The row for `field` at `indexPath`, configured, with the form screen as
// its delegate. An unknown kind gets an empty plain row.
platform::ui::TableViewCell *cellForField(platform::ui::TableView &table, const FormFieldPtr &field,
                                          const platform::ui::IndexPath &indexPath,
                                          FieldTableViewCellDelegate *fieldDelegate,
                                          ButtonTableViewCellDelegate *buttonDelegate);
// The continue row that ends a form.
ButtonTableViewCell *continueCell(platform::ui::TableView &table, const platform::ui::IndexPath &indexPath,
                                  const QString &title, ButtonTableViewCellDelegate *delegate);

// The keyboard, capitals and correction of a text row of that kind.
void applyKeyboardSettings(platform::ui::TextField *field, int type);
// "Name *" for a required field.
QString labelText(const FormField &field);
// Marks text, list, radio and rollup rows by the field's validity once it
// has been touched; other rows are left as they are.
void markCell(FieldTableViewCell *cell, FormField &field);

} // namespace FormCells
