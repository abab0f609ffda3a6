#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace platform::ui {

class TextView;

// Asked and told about a text view's editing. Every answer defaults to yes.
class TextViewDelegate
{
public:
    virtual ~TextViewDelegate() = default;
    // No keeps the view from taking focus.
    virtual bool textViewShouldBeginEditing(TextView &) { return true; }
    virtual void textViewDidBeginEditing(TextView &) {}
    // Each user change (typing, Return as "\n", a deletion, a cut, a paste,
    // a drop, an input-method commit) as the replacement of `length`
    // characters at `start` of the text before it; no leaves the text as it
    // was.
    virtual bool textViewShouldChangeText(TextView &, int start, int length, const QString &replacement)
    {
        Q_UNUSED(start) Q_UNUSED(length) Q_UNUSED(replacement)
        return true;
    }
    virtual void textViewDidEndEditing(TextView &) {}
};

// A multi-line plain-text input with the phone's editing reports: editing
// begins when the view takes focus and ends when it loses it, and every
// user change is put to the delegate before anyone sees it: while it is
// asked, the view still holds the text before the change. A refused change
// leaves text, cursor and selection as they were, and textChanged() is
// emitted only for accepted changes. Undo and redo are off, since
// neither could be put to the delegate as one replacement. Code changes
// (setPlainText) are not asked about. Tab and Shift+Tab move the focus on;
// no tab key types a tab.
class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    ~TextView() override;

    // Not owned; a destroyed delegate object must be cleared by its owner.
    void setDelegate(TextViewDelegate *delegate) { m_delegate = delegate; }
    TextViewDelegate *delegate() const { return m_delegate; }

    bool isEditing() const { return m_editing; }
    // Ends editing and reports the end. After the mouse the focus leaves
    // too; a person at the keys keeps their place: the focus stays on the
    // field, at rest, and the next key typed (or a click) begins a new edit.
    void resignFirstResponder();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Begins editing again in a field at rest that kept the focus; false
    // when the delegate refuses.
    bool resumeEditing();
    // Runs a user edit with the view's signals held back, then asks the
    // delegate about the change it made and puts the old state back when
    // refused. Nested edits (a paste inside a key press) count once.
    template <typename Edit>
    void guardedEdit(Edit edit);

    TextViewDelegate *m_delegate = nullptr;
    bool m_editing = false;
    int m_editDepth = 0;
};

} // namespace platform::ui
