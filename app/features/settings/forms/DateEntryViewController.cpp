/*
 * Lets the user pick a date for one text field and hands the choice back as text. Each showing
 * loads the field's text into one of two wheels that share the same place; leaving by Done,
 * Previous or Next reads the wheel back into text, hides the panel and then calls the delegate.
 * The two mode flags decide which wheel is used, and date-and-time wins when both are set. The
 * widgets exist only once the view has loaded, so the public entry points call view() before they
 * touch them.
 */
#include "app/features/settings/forms/DateEntryViewController.h"

#include "app/features/settings/forms/DateEntryChoice.h"
#include "app/features/settings/forms/FieldNavigationBar.h"
#include "app/features/settings/forms/FormDates.h"

#include "platform/dispatch/Clock.h"
#include "platform/views/DatePicker.h"
#include "platform/views/TextField.h"

using platform::ui::DatePicker;
using platform::ui::PickerView;

namespace {

// Local time matters because the wheels work in the user's calendar days: 23:30 UTC is already
// tomorrow at UTC+2.
QDateTime clockNow()
{
    return platform::Clock::current().currentDateTime().toLocalTime();
}

} // namespace

DateEntryViewController::DateEntryViewController() = default;

DateEntryViewController::~DateEntryViewController()
{
    // The pointer is null if the view never loaded or the wheel was deleted earlier. Otherwise the
    // wheel still points at this object and outlives this destructor's body, so both links are cut
    // here.
    if (m_monthYearPicker) {
        m_monthYearPicker->setDataSource(nullptr);
        m_monthYearPicker->setDelegate(nullptr);
    }
}

// m_toolbar is null until viewDidLoad has run; asking for the view first makes it load. The two
// picker getters rely on the same step.
FieldNavigationBar *DateEntryViewController::toolbar()
{
    view();
    return m_toolbar;
}

DatePicker *DateEntryViewController::datePicker()
{
    view();
    return m_datePicker;
}

PickerView *DateEntryViewController::monthYearPicker()
{
    view();
    return m_monthYearPicker;
}

void DateEntryViewController::viewDidLoad()
{
    QWidget *root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    // 320 by 260: 44 for the bar and 216 for the wheel.
    root->resize(320, FieldNavigationBar::kHeight + kWheelHeight);

    // Filled before the wheel gets its data source, because the row counts and titles it asks for
    // come from these lists.
    m_months = DateEntryChoice::months();
    m_years = DateEntryChoice::years(FormDates::currentYearMonth().first);

    m_toolbar = new FieldNavigationBar(QColor(105, 105, 105, int(0.7 * 255)), true, root);
    m_toolbar->onChangeField = [this](int segment) { changeField(segment); };
    m_toolbar->onDone = [this] { closeView(); };
    m_datePicker = new DatePicker(root);
    m_monthYearPicker = new PickerView(root);
    m_monthYearPicker->setTextColor(Qt::black);
    m_monthYearPicker->setDataSource(this);
    m_monthYearPicker->setDelegate(this);
    // Gives the new widgets their frames at once instead of waiting for a layout pass.
    viewDidLayoutSubviews();
}

void DateEntryViewController::viewDidLayoutSubviews()
{
    const int width = view()->width();
    m_toolbar->setGeometry(0, 0, width, FieldNavigationBar::kHeight);
    // Both wheels take the same rectangle below the bar; applyMode leaves just one of them
    // visible.
    m_datePicker->setGeometry(0, FieldNavigationBar::kHeight, width, kWheelHeight);
    m_monthYearPicker->setGeometry(0, FieldNavigationBar::kHeight, width, kWheelHeight);
}

void DateEntryViewController::showModal()
{
    // applyMode uses the pickers unchecked, so the view must be loaded first. It runs before the
    // slide so that the panel comes in with the right wheel and date.
    view();
    applyMode();
    SlidingModalViewController::showModal();
}

void DateEntryViewController::applyMode()
{
    // The field pointer turns null if the field is deleted; the panel then starts from an empty
    // text.
    const QString text = m_associatedField ? m_associatedField->text() : QString();
    // The wheels are read by the name of the field they fill.
    const QString name = m_associatedField ? m_associatedField->accessibleName() : QString();
    m_datePicker->wheels()->setAccessibleName(name);
    m_monthYearPicker->setAccessibleName(name);
    // Read once, so that the starting date and the latest date come from the same moment.
    const QDateTime now = clockNow();
    if (m_showDateAndTime) {
        m_datePicker->setDatePickerMode(DatePicker::Mode::DateAndTime);
        // The same picker serves both date modes, so a limit left by an earlier date-only showing
        // is lifted before the new date is set.
        m_datePicker->setMaximumDate(std::nullopt);
        m_datePicker->setDate(DateEntryChoice::startingDate(DateEntryChoice::Mode::DateAndTime, text, now));
    } else if (m_monthYearOnly) {
        const auto [year, month] = FormDates::currentYearMonth();
        const auto rows = DateEntryChoice::monthYearRows(text, m_years, year, month);
        // A missing row leaves that column where it stood. Column 0 holds the months and column 1
        // the years.
        if (rows.monthRow)
            m_monthYearPicker->selectRow(*rows.monthRow, 0, false);
        if (rows.yearRow)
            m_monthYearPicker->selectRow(*rows.yearRow, 1, false);
    } else {
        m_datePicker->setDatePickerMode(DatePicker::Mode::Date);
        m_datePicker->setMaximumDate(DateEntryChoice::maximumDate(DateEntryChoice::Mode::Date, now));
        m_datePicker->setDate(DateEntryChoice::startingDate(DateEntryChoice::Mode::Date, text, now));
    }
    // Must agree with the branches above: with both flags set this is false and the date picker
    // shows.
    const bool wheel = m_monthYearOnly && !m_showDateAndTime;
    m_monthYearPicker->setVisible(wheel);
    m_datePicker->setVisible(!wheel);
}

// Tests the flags in the same order as applyMode, so the text comes from the visible wheel as long
// as the flags have not changed since the panel was shown.
QString DateEntryViewController::currentDateString()
{
    view();
    if (m_showDateAndTime)
        return DateEntryChoice::dateText(DateEntryChoice::Mode::DateAndTime, m_datePicker->date());
    if (m_monthYearOnly) {
        const int yearRow = m_monthYearPicker->selectedRowInComponent(1);
        // The month goes in as its zero-based row, the year as its text. A year row outside the
        // list gives an empty string.
        return DateEntryChoice::monthYearText(m_monthYearPicker->selectedRowInComponent(0),
                                              m_years.value(yearRow));
    }
    return DateEntryChoice::dateText(DateEntryChoice::Mode::Date, m_datePicker->date());
}

void DateEntryViewController::closeView()
{
    // The wheels are read before the panel is hidden, and the delegate hears last, when the panel
    // is already on its way out.
    const QString text = currentDateString();
    hideModal();
    if (m_delegate)
        m_delegate->dateEntryDidDismissForField(m_associatedField, text);
}

void DateEntryViewController::changeField(int segment)
{
    const QString text = currentDateString();
    hideModal();
    if (!m_delegate)
        return;
    // Another index, such as -1 for no selection, still hides the panel but reports nothing, so
    // the chosen text is dropped.
    if (segment == 1)
        m_delegate->dateEntryDidGetRequestForNextForField(m_associatedField, text);
    else if (segment == 0)
        m_delegate->dateEntryDidGetRequestForPreviousForField(m_associatedField, text);
}

int DateEntryViewController::numberOfRowsInComponent(PickerView &, int component)
{
    return int(component == 0 ? m_months.size() : m_years.size());
}

double DateEntryViewController::widthForComponent(PickerView &, int component)
{
    // 200 and 120 add up to the 320 the view is given when it loads.
    return component == 0 ? 200 : 120;
}

QString DateEntryViewController::titleForRow(PickerView &, int row, int component)
{
    return component == 0 ? m_months.value(row) : m_years.value(row);
}
