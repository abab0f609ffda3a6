#pragma once

#include "platform/text/AttributedString.h"
#include "platform/views/EdgeInsets.h"

#include <QColor>
#include <QTextEdit>
#include <QUrl>

#include <functional>

namespace platform::ui {

// A read-only scrolling view of an attributed text: fonts, colours and
// paragraph styles (line spacing, alignment) come from the text's
// attributes, which are always taken as plain text. The insets keep the text
// away from the view's edges and scroll with it. Ranges carrying a link are
// drawn in the link colour (when one is set) and a tap on one, a press and a
// release on the same link without a drag, is reported to the link handler
// with the link's address and range; the view itself opens nothing.
// Dragging scrolls, as the mouse wheel does. A screen reader names the view
// by its text unless the screen gives it another accessible name. Main
// thread only.
class AttributedTextView : public QTextEdit
{
    Q_OBJECT

public:
    using LinkHandler = std::function<void(const QUrl &url, TextRange range)>;

    explicit AttributedTextView(QWidget *parent = nullptr);
    ~AttributedTextView() override;

    const AttributedString &attributedText() const { return m_text; }
    void setAttributedText(const AttributedString &text);

    EdgeInsets textContainerInset() const { return m_inset; }
    void setTextContainerInset(const EdgeInsets &inset);

    // Invalid: links keep their own foreground colour.
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);

    void setLinkHandler(LinkHandler handler) { m_linkHandler = std::move(handler); }

    // The top of the text (its top inset included) comes into view.
    void scrollToTop();
    int contentOffsetY() const;

    // The character under a point of the view; -1 over no character.
    qsizetype characterIndexAtPoint(const QPoint &viewPoint) const;
    // Where a character's box lies in the view's coordinates (empty when it
    // is outside the text).
    QRect rectForCharacter(qsizetype index) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void render();
    // The link under the point and its range; an invalid QVariant for none.
    QVariant linkAt(const QPoint &viewPoint, TextRange *range) const;

    AttributedString m_text;
    // The accessible name the view last took from its text.
    QString m_nameFromText;
    EdgeInsets m_inset;
    QColor m_linkColor;
    LinkHandler m_linkHandler;

    bool m_pressed = false;
    bool m_dragged = false;
    QPoint m_pressPoint;
    int m_pressOffset = 0;
};

} // namespace platform::ui
