#pragma once

#include "app/features/settings/forms/FieldTableViewCell.h"

#include "platform/views/TextField.h"

// A row typed into: reports the start and end of editing, writes the text
// back as the value when editing ends, and refuses further characters once
// the text has reached maxLength (deleting always works).
class TextFieldTableViewCell : public FieldTableViewCell, private platform::ui::TextFieldDelegate
{
    Q_OBJECT

public:
    TextFieldTableViewCell(Style style, const QString &reuseIdentifier);
    ~TextFieldTableViewCell() override;

    platform::ui::TextField *fieldTextField() const { return m_textField; }
    platform::ui::TextField *editField() const override { return m_textField; }
    qint32 maxLength() const { return m_maxLength; }
    void setMaxLength(qint32 maxLength) { m_maxLength = maxLength; }

    void setFieldValue(const QString &value) override;

protected:
    void layoutFieldViews() override;

private:
    void textFieldDidBeginEditing(platform::ui::TextField &) override;
    void textFieldDidEndEditing(platform::ui::TextField &) override;
    bool textFieldShouldChangeCharacters(platform::ui::TextField &, int start, int length,
                                         const QString &replacement) override;

    platform::ui::TextField *m_textField = nullptr;
    qint32 m_maxLength = -1;
};
