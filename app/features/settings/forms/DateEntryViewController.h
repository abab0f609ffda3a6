#pragma once

#include "app/features/settings/forms/SlidingModalViewController.h"

#include "platform/views/PickerView.h"

#include <QPointer>
#include <QStringList>

class FieldNavigationBar;

namespace platform::ui {
class DatePicker;
class TextField;
}

// Told how the user left a date panel, with the panel's text input and the
// chosen date as the field stores it.
class DateEntryViewControllerDelegate
{
public:
    virtual ~DateEntryViewControllerDelegate() = default;
    virtual void dateEntryDidDismissForField(platform::ui::TextField *field, const QString &date) {}
    virtual void dateEntryDidGetRequestForNextForField(platform::ui::TextField *field, const QString &date) {}
    virtual void dateEntryDidGetRequestForPreviousForField(platform::ui::TextField *field,
                                                           const QString &date) {}
};

// The sliding panel of date fields: a date wheel (latest date today), a
// date-and-time wheel, or a month and year wheel for expiry dates. The mode
// and the starting choice are taken from the associated field each time the
// panel is shown.
class DateEntryViewController : public SlidingModalViewController,
                                private platform::ui::PickerViewDataSource,
                                private platform::ui::PickerViewDelegate
{
public:
    static constexpr int kWheelHeight = 216;

    DateEntryViewController();
    ~DateEntryViewController() override;

    // Not owned; the cell that owns the panel.
    void setDelegate(DateEntryViewControllerDelegate *delegate) { m_delegate = delegate; }
    platform::ui::TextField *associatedField() const { return m_associatedField; }
    void setAssociatedField(platform::ui::TextField *field) { m_associatedField = field; }

    bool monthYearOnly() const { return m_monthYearOnly; }
    void setMonthYearOnly(bool on) { m_monthYearOnly = on; }
    bool showDateAndTime() const { return m_showDateAndTime; }
    void setShowDateAndTime(bool on) { m_showDateAndTime = on; }

    FieldNavigationBar *toolbar();
    platform::ui::DatePicker *datePicker();
    platform::ui::PickerView *monthYearPicker();
    // Built when the view loads: a panel alive across a new year keeps its range.
    QStringList months() const { return m_months; }
    QStringList years() const { return m_years; }

    // Applies the mode and the field's text, then slides in.
    void showModal() override;
    // Done: slides away, then hands the text to the delegate.
    void closeView();
    // Previous (segment 0) or Next (segment 1): slides away, then asks the delegate.
    void changeField(int segment);

    QString currentDateString();
    int indexForYear(const QString &year) const { return int(m_years.indexOf(year)); }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfComponentsInPickerView(platform::ui::PickerView &) override { return 2; }
    int numberOfRowsInComponent(platform::ui::PickerView &, int component) override;
    double widthForComponent(platform::ui::PickerView &, int component) override;
    QString titleForRow(platform::ui::PickerView &, int row, int component) override;

    void applyMode();

    DateEntryViewControllerDelegate *m_delegate = nullptr;
    QPointer<platform::ui::TextField> m_associatedField;
    bool m_monthYearOnly = false;
    bool m_showDateAndTime = false;
    FieldNavigationBar *m_toolbar = nullptr;
    platform::ui::DatePicker *m_datePicker = nullptr;
    // Guarded: the window may delete a shown panel's view first.
    QPointer<platform::ui::PickerView> m_monthYearPicker;
    QStringList m_months;
    QStringList m_years;
};
