#include "platform/views/TextView.h"

#include "platform/views/KeyboardControl.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>

namespace platform::ui {

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
    // Like the app's other scroll views, no desktop scroll bar: text longer
    // than the view scrolls under the wheel and follows the caret.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab and Shift+Tab move on to the next control, as from a one-line
    // field: a message is no place to keep a keyboard user.
    setTabChangesFocus(true);
}

TextView::~TextView()
{
    m_delegate = nullptr;
}

void TextView::resignFirstResponder()
{
    if (hasFocus() && KeyboardControl::lastInputWasPointer(this))
        clearFocus();
    if (m_editing) {
        m_editing = false;
        if (m_delegate)
            m_delegate->textViewDidEndEditing(*this);
    }
}

bool TextView::resumeEditing()
{
    if (m_editing || !hasFocus())
        return true;
    if (m_delegate && !m_delegate->textViewShouldBeginEditing(*this))
        return false;
    m_editing = true;
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(*this);
    return true;
}

void TextView::focusInEvent(QFocusEvent *event)
{
    if (m_delegate && !m_delegate->textViewShouldBeginEditing(*this)) {
        event->ignore();
        clearFocus();
        return;
    }
    QPlainTextEdit::focusInEvent(event);
    if (!m_editing) {
        m_editing = true;
        if (m_delegate)
            m_delegate->textViewDidBeginEditing(*this);
    }
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_editing) {
        m_editing = false;
        if (m_delegate)
            m_delegate->textViewDidEndEditing(*this);
    }
}

namespace {

struct TextState
{
    QString text;
    int anchor = 0;
    int position = 0;
};

TextState stateOf(const QPlainTextEdit &view)
{
    return {view.toPlainText(), view.textCursor().anchor(), view.textCursor().position()};
}

void restore(QPlainTextEdit &view, const TextState &state)
{
    view.setPlainText(state.text);
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(std::min<int>(state.anchor, state.text.size()));
    cursor.setPosition(std::min<int>(state.position, state.text.size()), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

} // namespace

template <typename Edit>
void TextView::guardedEdit(Edit edit)
{
    if (m_editDepth > 0 || !m_delegate) {
        edit();
        return;
    }
    const TextState before = stateOf(*this);
    const bool wereBlocked = blockSignals(true);
    ++m_editDepth;
    edit();
    --m_editDepth;
    const TextState after = stateOf(*this);
    if (after.text == before.text) {
        blockSignals(wereBlocked);
        emit cursorPositionChanged();
        return;
    }
    // The change as one replacement: what lies between the common start and
    // the common end of the old and the new text.
    const QString &old = before.text;
    const QString &candidate = after.text;
    int start = 0;
    while (start < old.size() && start < candidate.size() && old.at(start) == candidate.at(start))
        ++start;
    int tail = 0;
    while (tail < old.size() - start && tail < candidate.size() - start
           && old.at(old.size() - 1 - tail) == candidate.at(candidate.size() - 1 - tail))
        ++tail;
    const int length = int(old.size()) - start - tail;
    const QString replacement = candidate.mid(start, candidate.size() - start - tail);

    // The delegate is asked with the text as it was, as before any change.
    restore(*this, before);
    blockSignals(wereBlocked);
    if (!m_delegate->textViewShouldChangeText(*this, start, length, replacement))
        return;
    // The delegate may have set a text of its own meanwhile; that one stays.
    if (toPlainText() != old)
        return;
    const bool blocked = blockSignals(true);
    restore(*this, after);
    blockSignals(blocked);
    emit textChanged();
    emit cursorPositionChanged();
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    // A tab key never types into the text, with any modifier: what the
    // focus chain leaves (Ctrl+Tab) goes on to the screen.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    if (!event->text().isEmpty() && !resumeEditing()) {
        event->ignore();
        return;
    }
    guardedEdit([&] { QPlainTextEdit::keyPressEvent(event); });
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    resumeEditing();
    QPlainTextEdit::mousePressEvent(event);
}

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    guardedEdit([&] { QPlainTextEdit::inputMethodEvent(event); });
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    guardedEdit([&] { QPlainTextEdit::insertFromMimeData(source); });
}

void TextView::dropEvent(QDropEvent *event)
{
    guardedEdit([&] { QPlainTextEdit::dropEvent(event); });
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's cut, paste and delete run while it is open.
    guardedEdit([&] { QPlainTextEdit::contextMenuEvent(event); });
}

} // namespace platform::ui
