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
// by its text unless the screen gives it another accessible name, and reads
// each link as a link of its own.
//
// By the keyboard the view is one stop of Tab, a reading area (a page of
// text is read out whole from it). Tab then walks its links in reading
// order, each ringed and scrolled into view (in the view and in the scroll
// views around it) and opened by Return or Enter, before handing the focus
// on; Shift+Tab walks them the other way. A text that is one link alone
// (an address) is that link as Tab comes to it. The arrows, Page Up and Page Down,
// Home and End and space scroll the text; when it has nothing to scroll
// (a text laid out at its full height in a scrolling page) they go on to
// the page around it. Main thread only.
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

    struct Link
    {
        TextRange range;
        QUrl url;
    };
    // The text's links in reading order.
    QList<Link> links() const { return m_links; }
    // The link the keyboard is on: an index into links(), -1 on none.
    qsizetype focusedLink() const { return m_focusedLink; }
    // Where a link is drawn, one rectangle a line, in the view's coordinates.
    QList<QRect> linkRects(qsizetype link) const;
    // Hands `link` to the link handler, as a tap on it does.
    void openLink(const Link &link);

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
    // The keyboard (AttributedTextViewKeyboard.cpp).
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void collectLinks();
    void focusLink(qsizetype link);
    void scrollLinkIntoView(qsizetype link);
    bool scrollByKey(const QKeyEvent &event);
    static void installAccessible();
    // Whether the whole text is one link (an address): the view's one stop
    // is then that link.
    bool isOneLink() const;
    // The link under the point and its range; an invalid QVariant for none.
    QVariant linkAt(const QPoint &viewPoint, TextRange *range) const;

    AttributedString m_text;
    // The accessible name the view last took from its text.
    QString m_nameFromText;
    EdgeInsets m_inset;
    QColor m_linkColor;
    LinkHandler m_linkHandler;
    QList<Link> m_links;
    qsizetype m_focusedLink = -1;

    bool m_pressed = false;
    bool m_dragged = false;
    QPoint m_pressPoint;
    int m_pressOffset = 0;
};

} // namespace platform::ui
