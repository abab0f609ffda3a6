/*
 * Provides two rows for a choice between two values: an on/off switch that reads and writes "ON"
 * and "OFF", and a row with a two-button control in place of that switch. In the first,
 * setFieldValue moves the switch, and a toggle comes back through switchToggled to the delegate.
 * The second derives from it but calls FieldTableViewCell directly for values and layout,
 * bypassing the on/off handling.
 */
#include "app/features/settings/forms/SwitchFieldTableViewCell.h"

#include "app/base/foundation/StringGlobal.h"
#include "app/features/settings/forms/kovaSwitch.h"

#include "platform/views/Switch.h"

SwitchFieldTableViewCell::SwitchFieldTableViewCell(Style style, const QString &reuseIdentifier)
    : FieldTableViewCell(style, reuseIdentifier)
{
    m_switch = new platform::ui::Switch(contentView());
    m_switch->addTarget(this, platform::ui::ControlEventValueChanged,
                        [this](platform::ui::Control &) { switchToggled(); });
}

void SwitchFieldTableViewCell::setFieldValue(const QString &value)
{
    FieldTableViewCell::setFieldValue(value);
    // The match is exact: "on", an empty text or anything else turns the switch off.
    m_switch->setOn(value == QLatin1String("ON"));
}

void SwitchFieldTableViewCell::switchToggled()
{
    if (!delegate())
        return;
    // Stored before the report, so the delegate finds the new value in the row.
    m_fieldValue = m_switch->isOn() ? QStringLiteral("ON") : QStringLiteral("OFF");
    delegate()->fieldValueDidChange(this);
}

void SwitchFieldTableViewCell::layoutFieldViews()
{
    FieldTableViewCell::layoutFieldViews();
    m_switch->setGeometry(contentView()->width() - 15 - platform::ui::Switch::kWidth,
                          (height() - platform::ui::Switch::kHeight) / 2, platform::ui::Switch::kWidth,
                          platform::ui::Switch::kHeight);
}

KovaUnitTableViewCell::KovaUnitTableViewCell(Style style, const QString &reuseIdentifier)
    : SwitchFieldTableViewCell(style, reuseIdentifier)
{
    // The inherited switch is hidden, not deleted, so fieldSwitch() still returns an object.
    fieldSwitch()->hide();
    fieldLabel()->hide();
    m_unitSwitch = new kovaSwitch(contentView());
    m_unitSwitch->setGeometry(165, 11, 140, 30);
}

void KovaUnitTableViewCell::setFieldValue(const QString &value)
{
    // Skips SwitchFieldTableViewCell's version, which would compare "Male" or "Female" with "ON".
    FieldTableViewCell::setFieldValue(value);
    if (StringGlobal::isEqualCaseInsensitiveToString(value, QStringLiteral("Male")))
        m_unitSwitch->setSelectedIndex(0);
    else if (StringGlobal::isEqualCaseInsensitiveToString(value, QStringLiteral("Female")))
        m_unitSwitch->setSelectedIndex(1);
}

void KovaUnitTableViewCell::layoutFieldViews()
{
    FieldTableViewCell::layoutFieldViews();
    fieldSwitch()->hide();
    // Keeps the constructor's size of 140 by 30. In content 320 wide and a row 52 high this gives
    // 165, 11, the same place as in the constructor.
    m_unitSwitch->move(contentView()->width() - 15 - m_unitSwitch->width(), (height() - m_unitSwitch->height()) / 2);
}
