/*
 * Shows an attributed text in a read-only text edit and turns presses on it into scrolling or link
 * taps. The setters store their value and render() rebuilds the document from it. Hit tests map a
 * view point to a document position that serves directly as an index into m_text;
 * rectForCharacter() goes the other way. Press, move and release share the press state, which
 * decides at release whether a link opens.
 */
#include "platform/tables/AttributedTextView.h"

#include "platform/text/AttributedTextRendering.h"
#include "platform/views/KeyboardControl.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace platform::ui {

namespace {

// Presses that move further than this are drags, not taps.
constexpr int kTapSlop = 8;

QUrl urlFromLink(const QVariant &link)
{
    if (link.metaType() == QMetaType::fromType<QUrl>())
        return link.toUrl();
    return QUrl(link.toString(), QUrl::StrictMode);
}

} // namespace

AttributedTextView::AttributedTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    // Nothing is selectable or editable and links are handled by this view:
    // the text edit itself never follows one.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    // The bars are hidden but still hold the scroll offset: dragging, the keys and scrollToTop()
    // move the text through the vertical one.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab reaches it; a click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    KeyboardControl::trackKeyboardFocus(this, KeyboardControl::FocusRingDrawing::ByTheWidget);
    installAccessible();
    viewport()->setCursor(Qt::ArrowCursor);
    render();
}

AttributedTextView::~AttributedTextView() = default;

void AttributedTextView::setAttributedText(const AttributedString &text)
{
    m_text = text;
    // Reads the new m_text, and takes the keyboard off its link because an old index may not fit
    // the new list.
    collectLinks();
    // The name follows the text only while it is empty or still the one taken from the last text.
    // When "Terms" is replaced by "Privacy" the name changes with it, but a name the screen has
    // set, such as "Legal notes", stays.
    if (accessibleName().isEmpty() || accessibleName() == m_nameFromText) {
        m_nameFromText = text.string().trimmed();
        setAccessibleName(m_nameFromText);
    }
    render();
}

void AttributedTextView::setTextContainerInset(const EdgeInsets &inset)
{
    m_inset = inset;
    render();
}

void AttributedTextView::setLinkColor(const QColor &color)
{
    m_linkColor = color;
    render();
}

void AttributedTextView::render()
{
    // The link colour goes onto a copy, so m_text keeps its own colours and an invalid link colour
    // set later brings them back.
    MutableAttributedString shown(m_text);
    if (m_linkColor.isValid()) {
        for (const AttributedString::Run &run : m_text.runs()) {
            if (run.attributes.contains(TextAttribute::Link))
                shown.addAttribute(TextAttribute::ForegroundColor, m_linkColor, run.range);
        }
    }
    QTextDocument *doc = document();
    setDocumentText(*doc, shown);
    doc->setDocumentMargin(0);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setTopMargin(m_inset.top);
    frame.setLeftMargin(m_inset.left);
    frame.setBottomMargin(m_inset.bottom);
    frame.setRightMargin(m_inset.right);
    doc->rootFrame()->setFrameFormat(frame);
    // The edit's cursor stays at the start, so that nothing scrolls the
    // view to the end of the text to keep the cursor in sight.
    setTextCursor(QTextCursor(doc));
}

void AttributedTextView::scrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

int AttributedTextView::contentOffsetY() const
{
    return verticalScrollBar()->value();
}

qsizetype AttributedTextView::characterIndexAtPoint(const QPoint &viewPoint) const
{
    const QPoint viewportPoint = viewport()->mapFrom(this, viewPoint);
    const QPointF documentPoint(viewportPoint.x() + horizontalScrollBar()->value(),
                                viewportPoint.y() + verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
    // A hit past the last character, such as the document's end position, counts as no character:
    // a text of length 5 gives only 0 to 4.
    if (position < 0 || position >= m_text.length())
        return -1;
    return position;
}

QRect AttributedTextView::rectForCharacter(qsizetype index) const
{
    if (index < 0 || index >= m_text.length())
        return {};
    const QTextBlock block = document()->findBlock(int(index));
    const QTextLayout *layout = block.layout();
    if (!layout)
        return {};
    const int inBlock = int(index) - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block);
    // The box runs between the cursor positions before and after the character. In right-to-left
    // text the second lies to the left, so with x0 = 48 and x1 = 40 the box still starts at 40 and
    // is 8 wide. The minimum width of 1 keeps a character without width from giving an empty box,
    // which linkRects() would skip.
    const double x0 = line.cursorToX(inBlock);
    const double x1 = line.cursorToX(inBlock + 1);
    const QRectF inDocument(blockRect.left() + std::min(x0, x1), blockRect.top() + line.y(),
                            std::max(1.0, std::abs(x1 - x0)), line.height());
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRect inViewport = inDocument.translated(offset).toAlignedRect();
    return inViewport.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

QVariant AttributedTextView::linkAt(const QPoint &viewPoint, TextRange *range) const
{
    const qsizetype index = characterIndexAtPoint(viewPoint);
    if (index < 0)
        return {};
    return m_text.attribute(TextAttribute::Link, index, range);
}

void AttributedTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragged = false;
    m_pressPoint = event->position().toPoint();
    m_pressOffset = verticalScrollBar()->value();
    event->accept();
}

void AttributedTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    const QPoint delta = event->position().toPoint() - m_pressPoint;
    // A move of (4, 4) has length 8 and is still a tap, (5, 4) has 9 and is a drag. Once set the
    // flag stays, so coming back to the start does not make a tap again.
    if (!m_dragged && delta.manhattanLength() > kTapSlop)
        m_dragged = true;
    // The text follows the pointer: pressed at offset 50 and moved up by 20, delta.y() is -20 and
    // the offset becomes 70.
    if (m_dragged)
        verticalScrollBar()->setValue(m_pressOffset - delta.y());
    event->accept();
}

void AttributedTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = false;
    event->accept();
    if (m_dragged || !m_linkHandler)
        return;
    // Events arrive in viewport coordinates; links are looked up in the view's.
    const QPoint release = viewport()->mapTo(this, event->position().toPoint());
    const QPoint press = viewport()->mapTo(this, m_pressPoint);
    TextRange pressRange;
    TextRange releaseRange;
    const QVariant pressed = linkAt(press, &pressRange);
    const QVariant released = linkAt(release, &releaseRange);
    // The range is compared too, because two separate links may carry the same address.
    if (!released.isValid() || released != pressed || releaseRange != pressRange)
        return;
    openLink(Link{releaseRange, urlFromLink(released)});
}

void AttributedTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second tap is a tap like the first (no word selection).
    mousePressEvent(event);
}

} // namespace platform::ui
