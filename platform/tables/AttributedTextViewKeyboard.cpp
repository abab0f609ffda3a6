// The keyboard and the screen reader in an attributed text view: one stop of
// Tab that reads as a document, whose links Tab walks and Return opens, and
// whose text the scrolling keys move (or the page around it, when the text
// shows whole).

#include "platform/tables/AttributedTextView.h"

#include "platform/tables/ScrollView.h"
#include "platform/views/DrawnPartsAccessible.h"
#include "platform/views/KeyRepeat.h"
#include "platform/views/KeyboardControl.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <mutex>

namespace platform::ui {

namespace {

// Room around a link's letters for its ring.
constexpr int kLinkRingMargin = 3;

// A reader meets the view as a document named by its text (read whole),
// with each link a part of its own, which holds the focus while the
// keyboard is on it.
class TextViewAccessible : public DrawnPartsAccessible
{
public:
    explicit TextViewAccessible(AttributedTextView *view) : DrawnPartsAccessible(view, QAccessible::Document) {}

    AttributedTextView *textView() const { return static_cast<AttributedTextView *>(control()); }

    // A part's index is its link's index in links(); focusLink() relies on this when it asks for
    // the child to announce.
    int partCount() const override { return int(textView()->links().size()); }
    QAccessible::Role partRole(int) const override { return QAccessible::Link; }

    QString partName(int index) const override
    {
        const AttributedTextView::Link link = textView()->links().value(index);
        return textView()->attributedText().string().mid(link.range.location, link.range.length).trimmed();
    }

    // One rectangle around all the link's lines, so for a wrapped link it may also take in room
    // beside the letters.
    QRect partRect(int index) const override
    {
        QRect all;
        for (const QRect &line : textView()->linkRects(index))
            all |= line;
        return all;
    }

    bool partFocusable(int) const override { return true; }
    bool partFocused(int index) const override
    {
        return textView()->hasFocus() && textView()->focusedLink() == index;
    }

    void pressPart(int index) override
    {
        // An index past the end gives a default Link, whose address is invalid, so nothing opens.
        const AttributedTextView::Link link = textView()->links().value(index);
        if (link.url.isValid())
            textView()->openLink(link);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = DrawnPartsAccessible::state();
        s.readOnly = true;
        s.focusable = true;
        // While a link holds the keyboard, the focus is the link's.
        if (textView()->focusedLink() >= 0)
            s.focused = false;
        return s;
    }
};

// Qt offers objects of other classes here too; null leaves them to other factories.
QAccessibleInterface *textViewFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<AttributedTextView *>(object);
    return view ? new TextViewAccessible(view) : nullptr;
}

// Innermost first. A scroll view counts only when the widget lies inside its content view, which
// also lets scrollLinkIntoView() map points to that content view.
QList<ScrollView *> enclosingScrollViews(QWidget *widget)
{
    QList<ScrollView *> views;
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *view = qobject_cast<ScrollView *>(parent->parentWidget());
        if (view && view->contentView() == parent)
            views << view;
    }
    return views;
}

} // namespace

void AttributedTextView::installAccessible()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(textViewFactory); });
}

void AttributedTextView::collectLinks()
{
    m_links.clear();
    m_focusedLink = -1;
    // Walks the text stretch by stretch, jumping to the end of each range that attribute()
    // reports. With a link on characters 5 to 9 and the plain text before it reported as one
    // range, the walk goes from 0 to 5, records the link and goes on at 10.
    for (qsizetype index = 0; index < m_text.length();) {
        TextRange range;
        const QVariant link = m_text.attribute(TextAttribute::Link, index, &range);
        // A range that does not reach past index would keep the loop in place, so it steps on by
        // one character instead.
        if (range.length <= 0 || range.location + range.length <= index) {
            ++index;
            continue;
        }
        if (link.isValid()) {
            const QUrl url = link.metaType() == QMetaType::fromType<QUrl>() ? link.toUrl()
                                                                             : QUrl(link.toString(), QUrl::StrictMode);
            // A link whose address is malformed is listed too: Tab stops on it, but openLink()
            // does nothing for it.
            m_links << Link{range, url};
        }
        index = range.location + range.length;
    }
}

QList<QRect> AttributedTextView::linkRects(qsizetype link) const
{
    QList<QRect> lines;
    if (link < 0 || link >= m_links.size())
        return lines;
    const TextRange range = m_links.at(link).range;
    for (qsizetype i = range.location; i < range.location + range.length; ++i) {
        const QRect box = rectForCharacter(i);
        if (box.isEmpty())
            continue;
        // The boxes take their top from the text line, so letters of different sizes on one line
        // still join. Tops of 10, 10, 28 and 28 give two rectangles.
        if (!lines.isEmpty() && lines.last().top() == box.top())
            lines.last() |= box;
        else
            lines << box;
    }
    return lines;
}

// White space around the link does not count: a text that only adds spaces or line breaks to its
// link is still one link.
bool AttributedTextView::isOneLink() const
{
    if (m_links.size() != 1)
        return false;
    const TextRange range = m_links.first().range;
    return m_text.string().mid(range.location, range.length).trimmed() == m_text.string().trimmed();
}

bool AttributedTextView::focusNextPrevChild(bool next)
{
    if (hasFocus() && !m_links.isEmpty()) {
        // With two links, Tab goes from -1 to 0 to 1; the next step, 2, is out of range and leaves
        // the view. Shift+Tab goes from 1 to 0 to -1 and then leaves, or leaves straight from 0
        // when the text is one link.
        const qsizetype to = m_focusedLink + (next ? 1 : -1);
        // Shift+Tab from the first link comes back to the text itself,
        // unless the text is that link alone.
        if (to >= (isOneLink() ? 0 : -1) && to < m_links.size()) {
            focusLink(to);
            return true;
        }
    }
    focusLink(-1);
    return QTextEdit::focusNextPrevChild(next);
}

void AttributedTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // Come to from below by Shift+Tab: the last link first, as reading back.
    // A text that is one link alone is that link at once.
    if (isOneLink())
        focusLink(0);
    else
        focusLink(event->reason() == Qt::BacktabFocusReason && !m_links.isEmpty() ? m_links.size() - 1 : -1);
}

void AttributedTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // The next focusInEvent() decides afresh where the keyboard starts.
    m_focusedLink = -1;
    viewport()->update();
}

void AttributedTextView::focusLink(qsizetype link)
{
    m_focusedLink = link;
    if (link >= 0)
        scrollLinkIntoView(link);
    viewport()->update();
    // The focus is announced to a screen reader only while the view really has it.
    if (!hasFocus())
        return;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(this);
    // The link's own part is announced when there is one, otherwise the view as a whole.
    QAccessibleInterface *focused = face && link >= 0 ? face->child(int(link)) : nullptr;
    if (focused) {
        QAccessibleEvent moved(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&moved);
    } else {
        QAccessibleEvent moved(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&moved);
    }
}

void AttributedTextView::scrollLinkIntoView(qsizetype link)
{
    QRect place;
    for (const QRect &line : linkRects(link))
        place |= line;
    if (place.isEmpty())
        return;
    place.adjust(-kLinkRingMargin, -kLinkRingMargin, kLinkRingMargin, kLinkRingMargin);
    // In the text's own scrolling first, then in each page around it.
    QScrollBar *bar = verticalScrollBar();
    const QRect shown = viewport()->geometry();
    // Moves just far enough: with the viewport at 0 to 99 and the link's place ending at 119, the
    // offset grows by 20. The top is checked first, so a place that sticks out at both ends is
    // aligned at its start.
    if (place.top() < shown.top())
        bar->setValue(bar->value() - (shown.top() - place.top()));
    else if (place.bottom() > shown.bottom())
        bar->setValue(bar->value() + (place.bottom() - shown.bottom()));
    // The rectangles depend on the offset just set, so the place is measured again.
    place = QRect();
    for (const QRect &line : linkRects(link))
        place |= line;
    place.adjust(-kLinkRingMargin, -kLinkRingMargin, kLinkRingMargin, kLinkRingMargin);
    QWidget *shownIn = this;
    for (ScrollView *view : enclosingScrollViews(this)) {
        view->scrollRectToVisible(QRectF(shownIn->mapTo(view->contentView(), place.topLeft()), QSizeF(place.size())));
        // Mapped after the scroll call and clipped to this scroll view's own area, so the next one
        // out is asked to show only that part. Once nothing is left, the outer ones have nothing
        // to bring into view.
        place = QRect(shownIn->mapTo(view, place.topLeft()), place.size()).intersected(view->rect());
        shownIn = view;
        if (place.isEmpty())
            break;
    }
}

void AttributedTextView::openLink(const Link &link)
{
    if (!m_linkHandler || !link.url.isValid())
        return;
    LinkHandler handler = m_linkHandler; // the handler may replace itself
    handler(link.url, link.range);
}

bool AttributedTextView::scrollByKey(const QKeyEvent &event)
{
    QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() <= bar->minimum())
        return false; // all of it shows: the page around scrolls
    // Keys of the numeric keypad carry this modifier and should scroll like the others.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    // Shift is taken with space only, where it pages back; other combinations go on to the page
    // around.
    if (modifiers != Qt::NoModifier && !(shift && event.key() == Qt::Key_Space))
        return false;
    // A handled key counts as used even when the bar already stands at its end, so the page around
    // does not start to scroll there.
    switch (event.key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Space:
        bar->triggerAction(shift ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return false;
    }
}

void AttributedTextView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_focusedLink >= 0) {
        event->accept();
        // A held Return opens the link once; its repeats are swallowed here rather than passed on.
        if (!KeyRepeat::isRepeat(*event))
            openLink(m_links.at(m_focusedLink));
        return;
    }
    if (scrollByKey(*event)) {
        event->accept();
        return;
    }
    // Nothing else is typed here: the key goes on to the page around.
    event->ignore();
}

void AttributedTextView::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (!KeyboardControl::hasKeyboardFocus(this))
        return;
    QPainter painter(viewport());
    if (m_focusedLink < 0) {
        KeyboardControl::paintFocusRing(painter, QRectF(viewport()->rect()));
        return;
    }
    // One ring for each line of a wrapped link. The rectangles are in the view's coordinates while
    // the painter works in the viewport's, hence the mapping.
    for (const QRect &line : linkRects(m_focusedLink)) {
        const QRect ring = QRect(viewport()->mapFrom(this, line.topLeft()), line.size())
                               .adjusted(-kLinkRingMargin, -kLinkRingMargin, kLinkRingMargin, kLinkRingMargin);
        KeyboardControl::paintFocusRing(painter, QRectF(ring), 3.0);
    }
}

} // namespace platform::ui
