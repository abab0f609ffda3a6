#pragma once

#include <QLineEdit>
#include <QPointer>

namespace platform::ui {

class TextField;

// Asked and told about a text field's editing. Every answer defaults to yes.
class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;
    // No keeps the field from taking focus (a picker row opens its panel
    // instead).
    virtual bool textFieldShouldBeginEditing(TextField &) { return true; }
    virtual void textFieldDidBeginEditing(TextField &) {}
    // Each user change (a key, a deletion, a cut or a paste) as the
    // replacement of `length` characters at `start`; no leaves the text as
    // it was.
    virtual bool textFieldShouldChangeCharacters(TextField &, int start, int length,
                                                 const QString &replacement)
    {
        Q_UNUSED(start) Q_UNUSED(length) Q_UNUSED(replacement)
        return true;
    }
    // Return ends editing unless this answers no.
    virtual bool textFieldShouldReturn(TextField &) { return true; }
    virtual void textFieldDidEndEditing(TextField &) {}
};

// A one-line text input with the phone's editing reports. Keyboard hints
// (kind, capitals, correction) are kept for the screens that set them; a
// desktop keyboard has no use for them.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class KeyboardType { Default, EmailAddress, NumberPad, PhonePad, NumbersAndPunctuation };
    enum class Capitalization { None, Words, Sentences, AllCharacters };

    explicit TextField(QWidget *parent = nullptr);
    // Nothing is reported while the field is destroyed.
    ~TextField() override;

    // Not owned; a destroyed delegate object must be cleared by its owner.
    void setDelegate(TextFieldDelegate *delegate) { m_delegate = delegate; }
    TextFieldDelegate *delegate() const { return m_delegate; }

    bool isEditing() const { return m_editing; }
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setSecureTextEntry(bool secure);

    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    Capitalization autocapitalizationType() const { return m_capitalization; }
    void setAutocapitalizationType(Capitalization type) { m_capitalization = type; }
    bool autocorrection() const { return m_autocorrection; }
    void setAutocorrection(bool on) { m_autocorrection = on; }

    // Sets the text without asking the delegate (code, not the user). A
    // plain setText() is asked like a user's change.
    void setTextSilently(const QString &text);
    // Asks the delegate whether the text may become `candidate`; true for
    // code changes and for no change at all.
    bool allowsChange(const QString &candidate);
    // Ends editing: focus leaves and the end is reported.
    void resignFirstResponder();

    // A bar shown across the bottom of the field's window while the field is
    // being edited (the phone shows it above the keyboard), hidden when
    // editing ends. Not owned: the bar lives in the window while shown and
    // its owner deletes it. Its controls never take the focus, so tapping
    // them leaves the field editing.
    QWidget *inputAccessoryView() const { return m_accessoryView; }
    void setInputAccessoryView(QWidget *view);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void returnWasPressed();
    void showAccessory();
    void hideAccessory();

    TextFieldDelegate *m_delegate = nullptr;
    bool m_editing = false;
    bool m_codeChange = false;
    QString m_acceptedText;
    QPointer<QWidget> m_accessoryView;
    KeyboardType m_keyboardType = KeyboardType::Default;
    Capitalization m_capitalization = Capitalization::Sentences;
    bool m_autocorrection = true;
};

} // namespace platform::ui
