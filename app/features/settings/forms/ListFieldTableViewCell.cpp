/*
 * Shows a list field's value in a text input that is not typed into: trying to edit it opens a
 * wheel panel instead. The panel's answer comes back through the listEntry callbacks, which store
 * it with takeValue and then tell the cell's delegate whether editing ended or focus moves on.
 */
#include "app/features/settings/forms/ListFieldTableViewCell.h"

ListFieldTableViewCell::ListFieldTableViewCell(Style style, const QString &reuseIdentifier)
    : FieldTableViewCell(style, reuseIdentifier)
{
    m_textField = makeValueTextField();
    m_textField->setDelegate(this);
    m_hasSpecialEditView = true;
}

ListFieldTableViewCell::~ListFieldTableViewCell()
{
    m_textField->setDelegate(nullptr);
    if (m_listEntryVC) {
        // Cleared before hiding, so the panel cannot call back into a cell that is being
        // destroyed.
        m_listEntryVC->setDelegate(nullptr);
        m_listEntryVC->hideModal();
    }
}

void ListFieldTableViewCell::setFieldValue(const QString &value)
{
    FieldTableViewCell::setFieldValue(value);
    m_textField->setTextSilently(value);
    m_textField->update();
}

void ListFieldTableViewCell::layoutFieldViews()
{
    FieldTableViewCell::layoutFieldViews();
    m_textField->setGeometry(valueFrame());
}

bool ListFieldTableViewCell::textFieldShouldBeginEditing(platform::ui::TextField &field)
{
    if (delegate())
        delegate()->fieldWillBeginSpecialEditing(this);
    showListEntryForField(&field);
    // Refusing the edit keeps the input from taking focus, leaving the wheel as the way to change
    // the value.
    return false;
}

void ListFieldTableViewCell::showListEntryForField(platform::ui::TextField *field)
{
    // The panel is built on first use and kept; the field and choices are handed over again each
    // time, before showModal looks up the starting row.
    if (!m_listEntryVC) {
        m_listEntryVC = std::make_shared<ListEntryViewController>();
        m_listEntryVC->setDelegate(this);
    }
    m_listEntryVC->setAssociatedField(field);
    m_listEntryVC->setValues(m_domainValues);
    m_listEntryVC->showModal();
}

void ListFieldTableViewCell::takeValue(const QString &text)
{
    m_textField->setTextSilently(text);
    m_fieldValue = m_textField->text();
    // Sent even when the same entry was picked again, since old and new values are not compared.
    if (delegate())
        delegate()->fieldValueDidChange(this);
}

void ListFieldTableViewCell::listEntryDidDismissForField(platform::ui::TextField *, const QString &value)
{
    // The value is stored first, so the delegate finds the new one when it hears that editing
    // finished.
    takeValue(value);
    if (delegate())
        delegate()->fieldFinishedEditing(this);
}

void ListFieldTableViewCell::listEntryDidGetRequestForNextForField(platform::ui::TextField *, const QString &value)
{
    takeValue(value);
    if (delegate())
        delegate()->nextField(this);
}

void ListFieldTableViewCell::listEntryDidGetRequestForPreviousForField(platform::ui::TextField *,
                                                                       const QString &value)
{
    takeValue(value);
    if (delegate())
        delegate()->previousField(this);
}
