#include "platform/views/TextField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QValidator>

namespace platform::ui {

namespace {

// QLineEdit runs its validator on every change before applying it (typed
// keys, deletions, cuts, pastes, input methods), which makes it the one place
// to ask the delegate without undoing a change already made.
class ChangeGate final : public QValidator
{
public:
    explicit ChangeGate(TextField *field) : QValidator(field), m_field(field) {}
    State validate(QString &input, int &) const override
    {
        return m_field->allowsChange(input) ? Acceptable : Invalid;
    }

private:
    TextField *m_field;
};

} // namespace

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new ChangeGate(this));
    connect(this, &QLineEdit::returnPressed, this, &TextField::returnWasPressed);
    // The validator sees a change already applied to text(), so the text
    // before it is kept here.
    connect(this, &QLineEdit::textChanged, this, [this] { m_acceptedText = text(); });
    // Placeholders in a grey that reads on a white field (the style's own
    // is lighter).
    QPalette shades = palette();
    shades.setColor(QPalette::PlaceholderText, QColor(112, 112, 112));
    setPalette(shades);
}

TextField::~TextField()
{
    m_delegate = nullptr;
    if (m_editing)
        hideAccessory();
}

void TextField::setInputAccessoryView(QWidget *view)
{
    if (view == m_accessoryView)
        return;
    if (m_editing)
        hideAccessory();
    m_accessoryView = view;
    if (m_editing)
        showAccessory();
}

void TextField::showAccessory()
{
    QWidget *bar = m_accessoryView;
    QWidget *top = window();
    if (!bar || !top || top == this)
        return;
    if (bar->parentWidget() != top)
        bar->setParent(top);
    bar->setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : bar->findChildren<QWidget *>())
        child->setFocusPolicy(Qt::NoFocus);
    const int height = bar->height();
    bar->setGeometry(0, top->height() - height, top->width(), height);
    bar->show();
    bar->raise();
}

void TextField::hideAccessory()
{
    // Another field may have taken the bar over in the meantime.
    if (m_accessoryView && m_accessoryView->isVisible()) {
        bool shownByOther = false;
        if (auto *focused = qobject_cast<TextField *>(QApplication::focusWidget()))
            shownByOther = focused != this && focused->inputAccessoryView() == m_accessoryView;
        if (!shownByOther)
            m_accessoryView->hide();
    }
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setTextSilently(const QString &text)
{
    m_codeChange = true;
    setText(text);
    m_codeChange = false;
}

void TextField::resignFirstResponder()
{
    if (hasFocus())
        clearFocus();
    if (m_editing) {
        m_editing = false;
        hideAccessory();
        if (m_delegate)
            m_delegate->textFieldDidEndEditing(*this);
    }
}

void TextField::focusInEvent(QFocusEvent *event)
{
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this)) {
        event->ignore();
        clearFocus();
        return;
    }
    QLineEdit::focusInEvent(event);
    if (!m_editing) {
        m_editing = true;
        showAccessory();
        if (m_delegate)
            m_delegate->textFieldDidBeginEditing(*this);
    }
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_editing) {
        m_editing = false;
        hideAccessory();
        if (m_delegate)
            m_delegate->textFieldDidEndEditing(*this);
    }
}

bool TextField::allowsChange(const QString &candidate)
{
    const QString old = m_acceptedText;
    if (m_codeChange || candidate == old || !m_delegate)
        return true;
    // The change as one replacement: what lies between the common start and
    // the common end of the old and the new text.
    int start = 0;
    while (start < old.size() && start < candidate.size() && old.at(start) == candidate.at(start))
        ++start;
    int tail = 0;
    while (tail < old.size() - start && tail < candidate.size() - start
           && old.at(old.size() - 1 - tail) == candidate.at(candidate.size() - 1 - tail))
        ++tail;
    const int length = int(old.size()) - start - tail;
    const QString replacement = candidate.mid(start, candidate.size() - start - tail);
    return m_delegate->textFieldShouldChangeCharacters(*this, start, length, replacement);
}

void TextField::returnWasPressed()
{
    if (!m_delegate || m_delegate->textFieldShouldReturn(*this))
        resignFirstResponder();
}

} // namespace platform::ui
