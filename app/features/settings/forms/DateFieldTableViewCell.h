#pragma once

#include "app/features/settings/forms/DateEntryViewController.h"
#include "app/features/settings/forms/FieldTableViewCell.h"

#include "platform/views/TextField.h"

#include <memory>

// A date row: touching its input opens the date panel instead of a
// keyboard. The panel is made on first use and kept; each time it opens it
// gets the row's current mode, so a reused row never offers another field's
// mode.
class DateFieldTableViewCell : public FieldTableViewCell,
                               private platform::ui::TextFieldDelegate,
                               private DateEntryViewControllerDelegate
{
    Q_OBJECT

public:
    DateFieldTableViewCell(Style style, const QString &reuseIdentifier);
    ~DateFieldTableViewCell() override;

    platform::ui::TextField *fieldTextField() const { return m_textField; }
    platform::ui::TextField *editField() const override { return m_textField; }
    std::shared_ptr<DateEntryViewController> dateEntryVC() const { return m_dateEntryVC; }
    bool monthYearOnly() const { return m_monthYearOnly; }
    void setMonthYearOnly(bool on) { m_monthYearOnly = on; }
    bool showDateAndTime() const { return m_showDateAndTime; }
    void setShowDateAndTime(bool on) { m_showDateAndTime = on; }

    void setFieldValue(const QString &value) override;
    void showDateEntryForField(platform::ui::TextField *field);

protected:
    void layoutFieldViews() override;

private:
    bool textFieldShouldBeginEditing(platform::ui::TextField &) override;
    void dateEntryDidDismissForField(platform::ui::TextField *field, const QString &date) override;
    void dateEntryDidGetRequestForNextForField(platform::ui::TextField *field, const QString &date) override;
    void dateEntryDidGetRequestForPreviousForField(platform::ui::TextField *field, const QString &date) override;
    void takeValue(const QString &text);

    platform::ui::TextField *m_textField = nullptr;
    std::shared_ptr<DateEntryViewController> m_dateEntryVC;
    bool m_monthYearOnly = false;
    bool m_showDateAndTime = false;
};
