/*
 * Opens a date panel when the row's input is touched and writes the chosen text back into the row.
 * The panel answers through one of three delegate calls. Each stores the text with takeValue first
 * and only then tells the form to finish or to move on, so the form has the new value before it
 * leaves the row.
 */
#include "app/features/settings/forms/DateFieldTableViewCell.h"

DateFieldTableViewCell::DateFieldTableViewCell(Style style, const QString &reuseIdentifier)
    : FieldTableViewCell(style, reuseIdentifier)
{
    m_textField = makeValueTextField();
    m_textField->setDelegate(this);
    m_hasSpecialEditView = true;
}

DateFieldTableViewCell::~DateFieldTableViewCell()
{
    // dateEntryVC() hands out shared ownership, so the panel can outlive this row. Its delegate is
    // cleared before it is hidden, which keeps it from calling back into a row being destroyed.
    m_textField->setDelegate(nullptr);
    if (m_dateEntryVC) {
        m_dateEntryVC->setDelegate(nullptr);
        m_dateEntryVC->hideModal();
    }
}

void DateFieldTableViewCell::setFieldValue(const QString &value)
{
    FieldTableViewCell::setFieldValue(value);
    m_textField->setTextSilently(value);
    m_textField->update();
}

void DateFieldTableViewCell::layoutFieldViews()
{
    FieldTableViewCell::layoutFieldViews();
    m_textField->setGeometry(valueFrame());
}

// Returning false refuses normal editing, so no keyboard opens. The form is told before the panel
// slides in.
bool DateFieldTableViewCell::textFieldShouldBeginEditing(platform::ui::TextField &field)
{
    if (delegate())
        delegate()->fieldWillBeginSpecialEditing(this);
    showDateEntryForField(&field);
    return false;
}

void DateFieldTableViewCell::showDateEntryForField(platform::ui::TextField *field)
{
    if (!m_dateEntryVC) {
        m_dateEntryVC = std::make_shared<DateEntryViewController>();
        m_dateEntryVC->setDelegate(this);
    }
    // The field and both flags must be set before showModal, which reads them to choose and fill
    // the wheel.
    m_dateEntryVC->setAssociatedField(field);
    m_dateEntryVC->setMonthYearOnly(m_monthYearOnly);
    m_dateEntryVC->setShowDateAndTime(m_showDateAndTime);
    m_dateEntryVC->showModal();
}

void DateFieldTableViewCell::takeValue(const QString &text)
{
    m_textField->setTextSilently(text);
    // Read back from the input, so the stored value matches what the input holds. Unlike
    // setFieldValue, this path also reports the change to the form.
    m_fieldValue = m_textField->text();
    if (delegate())
        delegate()->fieldValueDidChange(this);
}

void DateFieldTableViewCell::dateEntryDidDismissForField(platform::ui::TextField *, const QString &date)
{
    takeValue(date);
    if (delegate())
        delegate()->fieldFinishedEditing(this);
}

void DateFieldTableViewCell::dateEntryDidGetRequestForNextForField(platform::ui::TextField *, const QString &date)
{
    takeValue(date);
    if (delegate())
        delegate()->nextField(this);
}

void DateFieldTableViewCell::dateEntryDidGetRequestForPreviousForField(platform::ui::TextField *,
                                                                       const QString &date)
{
    takeValue(date);
    if (delegate())
        delegate()->previousField(this);
}
