#include "platform/views/TextView.h"

#include <QFocusEvent>
#include <QTextCursor>

namespace platform::ui {

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
}

TextView::~TextView()
{
    m_delegate = nullptr;
}

void TextView::resignFirstResponder()
{
    if (hasFocus())
        clearFocus();
    if (m_editing) {
        m_editing = false;
        if (m_delegate)
            m_delegate->textViewDidEndEditing(*this);
    }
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

template <typename Edit>
void TextView::guardedEdit(Edit edit)
{
    if (m_editDepth > 0 || !m_delegate) {
        edit();
        return;
    }
    const QString old = toPlainText();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    const bool wereBlocked = blockSignals(true);
    ++m_editDepth;
    edit();
    --m_editDepth;
    blockSignals(wereBlocked);

    const QString candidate = toPlainText();
    if (candidate == old) {
        emit cursorPositionChanged();
        return;
    }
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

    if (m_delegate->textViewShouldChangeText(*this, start, length, replacement)) {
        emit textChanged();
        emit cursorPositionChanged();
        return;
    }
    // Refused: the old text and selection come back without a report, unless
    // the delegate itself set a new text meanwhile (that one stays).
    if (toPlainText() != candidate)
        return;
    const bool blocked = blockSignals(true);
    setPlainText(old);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min<int>(anchor, old.size()));
    cursor.setPosition(std::min<int>(position, old.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    blockSignals(blocked);
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    guardedEdit([&] { QPlainTextEdit::keyPressEvent(event); });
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
