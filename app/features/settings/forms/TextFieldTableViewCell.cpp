/*
 * Connects a text field to the form row by acting as the field's delegate. setFieldValue puts a
 * value into the field; the typed text becomes the row's value only when editing ends, not at each
 * key. On the way, textFieldShouldChangeCharacters applies the length limit.
 */
#include "app/features/settings/forms/TextFieldTableViewCell.h"

TextFieldTableViewCell::TextFieldTableViewCell(Style style, const QString &reuseIdentifier)
    : FieldTableViewCell(style, reuseIdentifier)
{
    m_textField = makeValueTextField();
    m_textField->setDelegate(this);
    m_hasEditView = true;
}

TextFieldTableViewCell::~TextFieldTableViewCell()
{
    // Detaches first, so the text field cannot call back into a row whose derived part is already
    // destroyed.
    m_textField->setDelegate(nullptr);
}

void TextFieldTableViewCell::setFieldValue(const QString &value)
{
    FieldTableViewCell::setFieldValue(value);
    m_textField->setTextSilently(value);
}

void TextFieldTableViewCell::layoutFieldViews()
{
    FieldTableViewCell::layoutFieldViews();
    m_textField->setGeometry(valueFrame());
}

void TextFieldTableViewCell::textFieldDidBeginEditing(platform::ui::TextField &)
{
    if (delegate())
        delegate()->fieldBeganEditing(this);
}

void TextFieldTableViewCell::textFieldDidEndEditing(platform::ui::TextField &)
{
    if (delegate()) {
        m_fieldValue = m_textField->text();
        delegate()->fieldValueDidChange(this);
    }
    // Tested again because the value report runs the delegate's code, which may have detached it.
    // The value is reported before the end of editing.
    if (delegate())
        delegate()->fieldFinishedEditing(this);
}

bool TextFieldTableViewCell::textFieldShouldChangeCharacters(platform::ui::TextField &field, int, int length,
                                                             const QString &replacement)
{
    // The field asks with the change already in its text: the length before
    // it is the new length less what came in plus what went.
    const qsizetype before = field.text().size() - replacement.size() + length;
    // With a limit of 5, typing a sixth letter gives 6 - 1 + 0 = 5 before the change, so it is
    // refused. A limit below 1, such as the initial -1, means no limit.
    return !(m_maxLength >= 1 && before >= m_maxLength && !replacement.isEmpty());
}
