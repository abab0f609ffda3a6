#pragma once

#include "app/features/settings/forms/FieldTableViewCell.h"

namespace platform::ui {
class Switch;
}
class kovaSwitch;

// An ON/OFF row: the value is "ON" or "OFF".
class SwitchFieldTableViewCell : public FieldTableViewCell
{
    Q_OBJECT

public:
    SwitchFieldTableViewCell(Style style, const QString &reuseIdentifier);

    platform::ui::Switch *fieldSwitch() const { return m_switch; }
    void setFieldValue(const QString &value) override;
    // The switch's action.
    void switchToggled();

protected:
    void layoutFieldViews() override;

private:
    platform::ui::Switch *m_switch = nullptr;
};

// The two-choice row ("Male" / "Female"): a pill switch; its name is the
// row's standard text label.
class KovaUnitTableViewCell : public SwitchFieldTableViewCell
{
    Q_OBJECT

public:
    KovaUnitTableViewCell(Style style, const QString &reuseIdentifier);

    kovaSwitch *unitSwitch() const { return m_unitSwitch; }
    // Selects the first button for "Male" and the second for "Female", in
    // any case; other values leave the switch as it is.
    void setFieldValue(const QString &value) override;

protected:
    void layoutFieldViews() override;

private:
    kovaSwitch *m_unitSwitch = nullptr;
};
