/*
 * Turns form fields into configured table rows. The field's type picks a reuse identifier, the
 * table hands back a row of the class registered under it, and that class decides which settings
 * follow. Because rows are reused, the settings shared by field rows are applied first, the kind's
 * own next and the validity mark last. Registration has to come before the first row is asked for,
 * and registering and looking up have to use the same identifiers.
 */
#include "app/features/settings/forms/FormCells.h"

#include "app/features/settings/forms/ButtonTableViewCell.h"
#include "app/features/settings/forms/CustomColoredAccessory.h"
#include "app/features/settings/forms/DateFieldTableViewCell.h"
#include "app/features/settings/forms/FormColors.h"
#include "app/features/settings/forms/ListFieldTableViewCell.h"
#include "app/features/settings/forms/RadioListFieldTableViewCell.h"
#include "app/features/settings/forms/RollupField.h"
#include "app/features/settings/forms/RollupFieldTableViewCell.h"
#include "app/features/settings/forms/SettingsHeaderTableViewCell.h"
#include "app/features/settings/forms/SwitchFieldTableViewCell.h"
#include "app/features/settings/forms/TextFieldTableViewCell.h"
#include "app/features/settings/forms/kovaSwitch.h"

#include "platform/tables/TableView.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QPointer>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TextField;

namespace FormCells {

namespace {

const QString kText = QStringLiteral("textCellIdentifier");
const QString kImage = QStringLiteral("imageCellIdentifier");
const QString kDate = QStringLiteral("dateCellIdentifier");
const QString kList = QStringLiteral("listCellIdentifier");
const QString kRadio = QStringLiteral("radioListCellIdentifier");
const QString kTwoChoice = QStringLiteral("KovaUnitTableViewCell");
const QString kRollup = QStringLiteral("rollupCellIdentifier");
const QString kButton = QStringLiteral("buttonCellIdentifier");
// FormViewController::willDisplayCell compares a row's identifier with this same text to leave
// header rows their own background, so the two have to change together.
const QString kHeader = QStringLiteral("SettingsHeaderTableViewCell");

// Images of a field's lists: a picture, or the name of a packaged one.
platform::ui::Image imageFrom(const QVariant &value)
{
    // The type checks are exact, so a string is not taken for a picture. Another kind of variant,
    // or the invalid one that QVariantList::value returns past the end of a list, falls through to
    // an empty image, which lets callers index without checking the length.
    if (value.metaType() == QMetaType::fromType<platform::ui::Image>())
        return value.value<platform::ui::Image>();
    if (value.canConvert<QImage>() && value.typeId() == QMetaType::QImage)
        return platform::ui::Image(value.value<QImage>());
    if (value.typeId() == QMetaType::QString)
        return platform::ui::Image::named(value.toString());
    return {};
}

void styleValueInput(TextField *input)
{
    input->setFont(platform::ui::BundledFont::systemFont(14));
}

// Sets what the field rows share. The id lets fieldValueDidChange find the field again, and the
// index path tells the screen which row to reload and where to move the focus from. The mark is
// reset to valid so that a reused row drops the state of its last field; markCell then judges the
// new one.
void configureCommon(FieldTableViewCell *cell, const FormField &field, const IndexPath &indexPath,
                     FieldTableViewCellDelegate *delegate)
{
    cell->setFieldId(field.fieldId());
    cell->setIdxPath(indexPath);
    cell->setDelegate(delegate);
    cell->setFieldName(field.displayName(), field.type() != FormFieldTypeImage && field.isRequired());
    cell->fieldLabel()->setFont(platform::ui::BundledFont::systemFont(14));
    cell->markValid(true);
    cell->setShowsLabelBand(true);
}

// Picks one image per choice by position. With the choices A, B, C and the value B, chosen is 1
// and the row gets unselected image 0, selected image 1 and unselected image 2. A list that is too
// short gives an empty image for that choice.
void configureRadio(RadioListFieldTableViewCell *cell, const FormField &field)
{
    cell->setRadioList(field.domainValues());
    const QVariantList selected = field.selectedImageArray();
    const QVariantList unselected = field.unselectedImageArray();
    // An empty value matches no choice; without a value the first shows as chosen.
    const int chosen = int(field.value().isNull() ? 0 : field.domainValues().indexOf(field.value()));
    QList<QImage> images;
    for (int i = 0; i < field.domainValues().size(); ++i) {
        const QVariant image = i == chosen ? selected.value(i) : unselected.value(i);
        images.append(imageFrom(image).bitmap());
    }
    if (!selected.isEmpty() || !unselected.isEmpty())
        cell->setRadioListImages(images);
    cell->setTransparent(true);
    cell->setFieldValue(field.value());
    QPalette palette = cell->fieldLabel()->palette();
    palette.setColor(QPalette::WindowText, FormColors::valueColor());
    cell->fieldLabel()->setPalette(palette);
}

void configureTwoChoice(KovaUnitTableViewCell *cell, const FormFieldPtr &field)
{
    cell->textLabel()->setText(labelText(*field));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->unitSwitch()->setupWithTitles({QStringLiteral("Male"), QStringLiteral("Female")});
    // The switch inside the cell stores the block, so the block holds the cell weakly. It holds
    // the field strongly, which keeps the field alive as long as the block. Configuring the row
    // for another field replaces the block, and with it the field that a choice writes to.
    QPointer<KovaUnitTableViewCell> weakCell(cell);
    cell->unitSwitch()->selectBlock = [weakCell, field](int) {
        if (!weakCell)
            return;
        const QString title = weakCell->unitSwitch()->currentSelectedTitle();
        weakCell->FieldTableViewCell::setFieldValue(title);
        field->setValue(title);
        field->setHasBeenTouched(true);
    };
    cell->setFieldValue(field->value());
}

void configureImage(ImageFieldTableViewCell *cell, const FormField &field)
{
    const QVariantList images = field.selectedImageArray();
    const platform::ui::Image placeholder = imageFrom(images.value(1));
    const QUrl url(images.value(0).toString());
    // Without a usable URL the placeholder alone is shown. If that is missing too, an empty image
    // is set, so the picture of the row's last field does not stay.
    if (url.isValid() && !url.isEmpty())
        cell->imageFieldImageView()->setImageWithURL(url, placeholder);
    else
        cell->imageFieldImageView()->setImage(placeholder);
}

void configureRollup(RollupFieldTableViewCell *cell, FormField &field)
{
    if (auto *rollup = dynamic_cast<RollupField *>(&field))
        cell->rollupLabel()->setText(rollup->displayString());
    auto *accessory = CustomColoredAccessory::accessoryWithColor(FormColors::rollupChevron());
    accessory->setHighlightedColor(Qt::white);
    cell->setAccessoryView(accessory);
}

} // namespace

void registerCells(TableView &table)
{
    table.registerCellClass<TextFieldTableViewCell>(kText);
    table.registerCellClass<ImageFieldTableViewCell>(kImage);
    table.registerCellClass<DateFieldTableViewCell>(kDate);
    table.registerCellClass<ListFieldTableViewCell>(kList);
    table.registerCellClass<RadioListFieldTableViewCell>(kRadio);
    table.registerCellClass<KovaUnitTableViewCell>(kTwoChoice);
    table.registerCellClass<RollupFieldTableViewCell>(kRollup);
    table.registerCellClass<ButtonTableViewCell>(kButton);
    table.registerCellClass<SettingsHeaderTableViewCell>(kHeader);
}

// Seven kinds share the text row and three the date row; cellForField tells them apart by the
// field's type while configuring. A new kind needs a case here, or cellForField gives it the plain
// row.
QString reuseIdentifierForType(int type)
{
    switch (type) {
    case FormFieldTypeText:
    case FormFieldTypePlainText:
    case FormFieldTypeEmail:
    case FormFieldTypeNumber:
    case FormFieldTypePhone:
    case FormFieldTypeState:
    case FormFieldTypeZIP: return kText;
    case FormFieldTypeImage: return kImage;
    case FormFieldTypeDate:
    case FormFieldTypeMonthYear:
    case FormFieldTypeDateTime: return kDate;
    case FormFieldTypeList: return kList;
    case FormFieldTypeRadio: return kRadio;
    case FormFieldTypeSwitch: return kTwoChoice;
    case FormFieldTypeRollup: return kRollup;
    case FormFieldTypeButton: return kButton;
    case FormFieldTypeHeader: return kHeader;
    }
    return {};
}

QString labelText(const FormField &field)
{
    return field.isRequired() ? QStringLiteral("%1 *").arg(field.displayName()) : field.displayName();
}

// Each branch sets all three properties, since a reused row may come from another kind: a text
// field could otherwise keep the number pad of a number field. Ordinary text, state and ZIP fields
// take the default branch.
void applyKeyboardSettings(TextField *field, int type)
{
    using Keyboard = TextField::KeyboardType;
    using Caps = TextField::Capitalization;
    switch (type) {
    case FormFieldTypePlainText:
        field->setKeyboardType(Keyboard::Default);
        field->setAutocapitalizationType(Caps::None);
        field->setAutocorrection(false);
        break;
    case FormFieldTypeEmail:
        field->setKeyboardType(Keyboard::EmailAddress);
        field->setAutocapitalizationType(Caps::None);
        field->setAutocorrection(false);
        break;
    case FormFieldTypeNumber:
        field->setKeyboardType(Keyboard::NumberPad);
        field->setAutocapitalizationType(Caps::None);
        field->setAutocorrection(false);
        break;
    case FormFieldTypePhone:
        field->setKeyboardType(Keyboard::PhonePad);
        field->setAutocapitalizationType(Caps::None);
        field->setAutocorrection(false);
        break;
    default:
        field->setKeyboardType(Keyboard::Default);
        field->setAutocapitalizationType(Caps::Sentences);
        field->setAutocorrection(true);
        break;
    }
}

// Date, image and switch rows keep the valid mark that configureCommon gave them. An untouched
// field shows as valid too, so an empty required field is not flagged before the user has reached
// it.
void markCell(FieldTableViewCell *cell, FormField &field)
{
    switch (field.type()) {
    case FormFieldTypeDate:
    case FormFieldTypeMonthYear:
    case FormFieldTypeDateTime:
    case FormFieldTypeImage:
    case FormFieldTypeSwitch:
        return;
    default:
        break;
    }
    if (!field.hasBeenTouched()) {
        cell->markValid(true);
        return;
    }
    // A rollup's subfields are edited on a screen of their own, so its answer is worked out anew;
    // other kinds show the one stored last.
    const bool valid = field.type() == FormFieldTypeRollup ? field.validate() : field.isValid();
    cell->markValid(valid);
}

TableViewCell *cellForField(TableView &table, const FormFieldPtr &field, const IndexPath &indexPath,
                            FieldTableViewCellDelegate *fieldDelegate, ButtonTableViewCellDelegate *buttonDelegate)
{
    const QString identifier = reuseIdentifierForType(field->type());
    TableViewCell *cell = identifier.isEmpty() ? nullptr : table.dequeueReusableCell(identifier, indexPath);
    if (!cell)
        return new TableViewCell(TableViewCell::Style::Default, QStringLiteral("unknownFieldType"));

    // Button and header rows return before the shared part, which works on a FieldTableViewCell.
    if (auto *button = qobject_cast<ButtonTableViewCell *>(cell)) {
        button->setBackgroundColor(FormColors::formBackground());
        button->button()->setTitle(field->displayName());
        button->button()->setTitleColor(Qt::white);
        button->setDelegate(buttonDelegate);
        return button;
    }
    if (auto *header = qobject_cast<SettingsHeaderTableViewCell *>(cell)) {
        // The section number decides the heading, not the field's display name.
        if (indexPath.section == 0)
            header->showTitle(QStringLiteral("Personal Infotmation"), false);
        else if (indexPath.section == 1)
            header->showTitle(QStringLiteral("Contact Information"), true);
        return header;
    }

    // The result is used without a check, so a class registered for any kind other than button and
    // header has to derive from FieldTableViewCell.
    auto *fieldCell = qobject_cast<FieldTableViewCell *>(cell);
    configureCommon(fieldCell, *field, indexPath, fieldDelegate);
    if (auto *text = qobject_cast<TextFieldTableViewCell *>(cell)) {
        text->setFieldValue(field->value());
        text->setMaxLength(field->maxLength());
        text->fieldTextField()->setPlaceholderText(field->placeholder());
        text->fieldTextField()->setSecureTextEntry(field->isSecure());
        styleValueInput(text->fieldTextField());
        applyKeyboardSettings(text->fieldTextField(), field->type());
    } else if (auto *date = qobject_cast<DateFieldTableViewCell *>(cell)) {
        date->setFieldValue(field->value());
        // Both flags are set each time: a plain date gets false and false, a date with time true
        // and false, a month and year false and true.
        date->setShowDateAndTime(field->type() == FormFieldTypeDateTime);
        date->setMonthYearOnly(field->type() == FormFieldTypeMonthYear);
    } else if (auto *list = qobject_cast<ListFieldTableViewCell *>(cell)) {
        list->setListValues(field->domainValues());
        list->setFieldValue(field->value());
    } else if (auto *radio = qobject_cast<RadioListFieldTableViewCell *>(cell)) {
        configureRadio(radio, *field);
    } else if (auto *twoChoice = qobject_cast<KovaUnitTableViewCell *>(cell)) {
        configureTwoChoice(twoChoice, field);
    } else if (auto *rollup = qobject_cast<RollupFieldTableViewCell *>(cell)) {
        configureRollup(rollup, *field);
    } else if (auto *image = qobject_cast<ImageFieldTableViewCell *>(cell)) {
        configureImage(image, *field);
    }
    markCell(fieldCell, *field);
    return cell;
}

// Takes its row from the same pool as the form's button fields, so title, colours and delegate are
// set anew; a row last used for a button field would otherwise keep its grey background.
ButtonTableViewCell *continueCell(TableView &table, const IndexPath &indexPath, const QString &title,
                                  ButtonTableViewCellDelegate *delegate)
{
    auto *cell = qobject_cast<ButtonTableViewCell *>(table.dequeueReusableCell(kButton, indexPath));
    cell->setBackgroundColor(FormColors::continueBackground());
    cell->button()->setTitle(title);
    cell->button()->setTitleColor(Qt::white);
    cell->setDelegate(delegate);
    return cell;
}

} // namespace FormCells
