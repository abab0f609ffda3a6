/*
 * Finds links in a text, styles them and reports a press on one by mouse, keyboard or
 * accessibility action. loadText() is the centre: it fills m_linkRanges, writes the link styling
 * into the text held by m_layout and drops the old highlight. A new text, text colour, tint or set
 * of detection types reaches it through setText(), setAttributedText() or reloadText(). Painting,
 * hit testing and measuring read that same styled text. The highlight is a background attribute in
 * it, shared by the mouse press and the keyboard link, and both kinds of press end in press().
 */
#include "app/screenkit/widgets/TapLinkLabel.h"

#include "app/screenkit/widgets/TapLinkLabelAccessible.h"

#include "app/screenkit/shell/FontGlobal.h"
#include "platform/text/SystemFont.h"
#include "platform/text/TextMatch.h"
#include "platform/text/WebAddressDetector.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/KeyRepeat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

using platform::ui::AttributedString;
using platform::ui::MutableAttributedString;
using platform::ui::ParagraphStyle;
using platform::ui::TextAttributes;
using platform::ui::TextRange;
namespace TextAttribute = platform::ui::TextAttribute;

namespace {

// Width for laying out a label that has no width yet: one unbroken line.
constexpr double kUnlimitedWidth = 1.0e6;
constexpr double kIntrinsicHeightLimit = 1000.0;

// A link keeps its words together: no word break lands strictly inside a
// run that carries the link attribute.
bool shouldBreakLineByWordBeforeCharacter(const AttributedString &text, qsizetype index)
{
    TextRange range;
    const QVariant link = text.attribute(TextAttribute::Link, index, &range);
    // With a link on characters 4 to 8, a break before 4 is allowed, since the run's start is not
    // below the index; breaks before 5 to 8 are refused. A break before 9 looks up character 9,
    // which is outside the run.
    return !(link.isValid() && range.location < index && index <= range.end());
}

// The attribute may hold a QUrl or a string; either way the result is the text that a Link carries
// and its handler receives.
QString linkAttributeText(const QVariant &link)
{
    return link.metaType() == QMetaType::fromType<QUrl>() ? link.toUrl().toString() : link.toString();
}

} // namespace

TapLinkLabel::TapLinkLabel(QWidget *parent)
    : QWidget(parent)
{
    setUp();
}

TapLinkLabel::TapLinkLabel(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // The frame comes first so that setUp() builds the container from the label's real size.
    setGeometry(frame);
    setUp();
}

TapLinkLabel::~TapLinkLabel() = default;

void TapLinkLabel::setUp()
{
    TapLinkLabelAccessible::install();
    platform::ui::KeyboardControl::trackKeyboardFocus(this);
    m_tintColor = QColor(0, 122, 255);
    m_selectedLinkBackgroundColor = QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1.0f);
    QWidget::setFont(platform::ui::systemFontOfSize(17));
    m_layout.setWordBreakFilter(shouldBreakLineByWordBeforeCharacter);
    m_layout.setContainer(containerFor(contentsRect().size(), m_numberOfLines));
    // Comes last because the label-wide and link attributes are built from the font and tint
    // colour set above.
    reloadText();
}

bool TapLinkLabel::isOpenableUrl(const QString &link)
{
    return platform::ui::isOpenableWebAddress(platform::ui::webAddressUrl(link));
}

AttributedString TapLinkLabel::sanitizeAttributedString(const AttributedString &text)
{
    // Reads the first character, so the text must not be empty; loadText() checks the length
    // before it calls this.
    const QVariant value = text.attribute(TextAttribute::ParagraphStyle, 0);
    if (value.metaType() != QMetaType::fromType<ParagraphStyle>())
        return text;
    ParagraphStyle style = value.value<ParagraphStyle>();
    // Only the break mode changes; alignment and the rest of the first style are kept and replace
    // later paragraph styles. The label's own break mode reaches the layout through
    // containerFor().
    style.lineBreakMode = platform::ui::LineBreakMode::WordWrapping;
    MutableAttributedString sanitized(text);
    sanitized.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(style), TextRange{0, text.length()});
    return sanitized;
}

// --- Text and look ---

void TapLinkLabel::setText(const QString &text)
{
    // setSystemURLStyle() and setAttributes() pass m_text itself as the argument, so m_text must
    // not be cleared before the text is read.
    m_text = text;
    m_attributedText.reset();
    loadText(AttributedString(text, labelWideAttributes()));
}

void TapLinkLabel::setAttributedText(const AttributedString &text)
{
    m_attributedText = text;
    // The plain string is kept too, for text() and for the setters that load the text again from
    // m_text.
    m_text = text.string();
    loadText(text);
}

void TapLinkLabel::setTextColor(const QColor &color)
{
    m_textColor = color;
    reloadText();
}

void TapLinkLabel::setHighlightedTextColor(const QColor &color)
{
    m_highlightedTextColor = color;
    reloadText();
}

void TapLinkLabel::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    reloadText();
}

void TapLinkLabel::setTextAlignment(platform::ui::TextAlignment alignment)
{
    m_textAlignment = alignment;
    reloadText();
}

void TapLinkLabel::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
    // Links and their styling do not depend on the line count, so the text is not loaded again;
    // only the size hint and the drawing change.
    m_layout.setMaximumNumberOfLines(m_numberOfLines);
    updateGeometry();
    update();
}

void TapLinkLabel::setLineBreakMode(platform::ui::LineBreakMode mode)
{
    m_lineBreakMode = mode;
    m_layout.setContainer(containerFor(contentsRect().size(), m_numberOfLines));
    update();
}

void TapLinkLabel::setTintColor(const QColor &color)
{
    m_tintColor = color;
    reloadText();
}

// Used for plain text only. An attributed text is reloaded with its own fonts and colours, so the
// text colour, the highlighted state and the font do not alter it. The disabled grey, 170 of 255
// in each channel, wins over the highlighted colour, which counts only when it is valid.
TextAttributes TapLinkLabel::labelWideAttributes() const
{
    QColor color = m_textColor;
    if (!isEnabled())
        color = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
    else if (m_highlighted && m_highlightedTextColor.isValid())
        color = m_highlightedTextColor;
    ParagraphStyle style;
    style.alignment = m_textAlignment;
    return {
        {TextAttribute::Font, font()},
        {TextAttribute::ForegroundColor, color},
        {TextAttribute::ParagraphStyle, QVariant::fromValue(style)},
    };
}

// --- Links ---

void TapLinkLabel::setAutomaticLinkDetectionEnabled(bool enabled)
{
    m_automaticLinkDetectionEnabled = enabled;
    reloadText();
}

void TapLinkLabel::setLinkDetectionTypes(unsigned types)
{
    m_linkDetectionTypes = types;
    reloadText();
}

void TapLinkLabel::setIgnoredKeywords(const QSet<QString> &keywords)
{
    m_ignoredKeywords.clear();
    // Stored in lower case because isIgnored() lowers each match before looking it up. findLinks()
    // reads the set when a text is next loaded.
    for (const QString &keyword : keywords)
        m_ignoredKeywords.insert(keyword.toLower());
}

void TapLinkLabel::setSelectedLinkBackgroundColor(const QColor &color)
{
    m_selectedLinkBackgroundColor = color;
}

void TapLinkLabel::setSystemURLStyle(bool on)
{
    m_systemURLStyle = on;
    setText(m_text);
}

void TapLinkLabel::setAttributes(const TextAttributes &attributes, LinkType linkType)
{
    if (attributes.isEmpty())
        m_linkAttributes.remove(linkType);
    else
        m_linkAttributes.insert(linkType, attributes);
    // setText() also drops an attributed text, so link styling has to be set before
    // setAttributedText(), not after it.
    setText(m_text);
}

TextAttributes TapLinkLabel::attributesForLinkType(LinkType linkType) const
{
    return m_linkAttributes.value(linkType, TextAttributes{{TextAttribute::ForegroundColor, m_tintColor}});
}

bool TapLinkLabel::isIgnored(const QString &match) const
{
    return m_ignoredKeywords.contains(match.toLower());
}

void TapLinkLabel::reloadText()
{
    // Starts from the text as it was given, not from the styled text in m_layout, so link colours
    // and highlights of an earlier load do not pile up.
    if (m_attributedText)
        loadText(*m_attributedText);
    else
        loadText(AttributedString(m_text, labelWideAttributes()));
}

void TapLinkLabel::loadText(const AttributedString &text)
{
    const AttributedString sanitized = text.length() > 0 ? sanitizeAttributedString(text) : text;
    // Reset directly and not through setSelectedRange(): the new text carries no highlight yet,
    // and the old range may reach past its end.
    m_selectedRange = {};
    m_keyboardLink = -1;
    if (m_automaticLinkDetectionEnabled && sanitized.length() > 0) {
        m_linkRanges = findLinks(sanitized);
        MutableAttributedString styled(sanitized);
        for (const Link &link : std::as_const(m_linkRanges)) {
            // A tappable run keeps its own look (the author's name its font
            // and colour), even when several tappable runs differ.
            styled.addAttributes(link.attributes ? *link.attributes : attributesForLinkType(link.linkType),
                                 link.range);
            // The word break filter looks for this same attribute, so a web address styled this
            // way also keeps its words together.
            if (m_systemURLStyle && link.linkType == URL)
                styled.addAttribute(TextAttribute::Link, link.link, link.range);
        }
        m_layout.setText(styled);
    } else {
        m_linkRanges.clear();
        m_layout.setText(sanitized);
    }
    // Must follow the new ranges and the new layout text: when the label has the focus, this
    // highlights the first pressable link by changing the text just set.
    updateKeyboardReach();
    updateGeometry();
    update();
}

QList<TapLinkLabel::Link> TapLinkLabel::findLinks(const AttributedString &text)
{
    QList<Link> links;
    const QString &string = text.string();
    const bool namesOrTags = (m_linkDetectionTypes & (kLinkDetectionUserHandle | kLinkDetectionHashtag)) != 0;
    if (namesOrTags) {
        for (qsizetype index = 0; index < text.length();) {
            TextRange run;
            const QVariant tappable = text.attribute(FontGlobal::kTappableAttribute, index, &run);
            if (tappable.toBool() && run.length > 0) {
                const TextAttributes attributes = text.attributesAt(run.location);
                // The kind's entry ends up holding the attributes of the last tappable run found;
                // loadText() styles each run from its own Link instead.
                m_linkAttributes.insert(TappableText, attributes);
                const QString runText = string.mid(run.location, run.length);
                if (!isIgnored(runText))
                    links.append({TappableText, run, runText, attributes});
            }
            // Goes run by run: with the first three characters of "Ann liked it" marked, index 0
            // gives a run of length 3 and the search goes on at 3. Moving at least one character
            // keeps an empty run from stalling the loop.
            index = std::max(index + 1, run.end());
        }
    }
    auto addMatches = [&](const QList<platform::ui::TextMatch> &matches, LinkType type) {
        for (const platform::ui::TextMatch &match : matches)
            if (!isIgnored(match.text))
                links.append({type, match.range, match.text, std::nullopt});
    };
    if (m_linkDetectionTypes & kLinkDetectionUserHandle)
        addMatches(platform::ui::userHandleMatches(string), UserHandle);
    if (m_linkDetectionTypes & kLinkDetectionHashtag)
        addMatches(platform::ui::hashtagMatches(string), Hashtag);
    if (m_linkDetectionTypes & kLinkDetectionURL) {
        for (const platform::ui::WebAddressMatch &address : platform::ui::detectWebAddresses(string)) {
            // A link attribute at the first character of a detected address replaces the shown
            // address as the link text, for the ignore check and the handler alike. The attribute
            // on words that are not an address makes no Link.
            const QVariant linkAttribute = text.attribute(TextAttribute::Link, address.match.range.location);
            const QString link = linkAttribute.isValid() ? linkAttributeText(linkAttribute) : address.match.text;
            if (!isIgnored(link))
                links.append({URL, address.match.range, link, std::nullopt});
        }
    }
    return links;
}

std::optional<TapLinkLabel::Link> TapLinkLabel::linkAtPoint(const QPointF &point) const
{
    if (m_layout.text().length() == 0)
        return std::nullopt;
    const QPointF inText = point - glyphOrigin();
    const qsizetype index = textLayout().characterIndexAtPoint(inText);
    // The index alone is not enough: the point must also lie in the used part of that character's
    // line, so a press in the blank space past a line's end hits no link.
    if (index < 0 || !textLayout().lineUsedRectForCharacter(index).contains(inText))
        return std::nullopt;
    // Ranges can overlap, as when a tappable run reads "@ann". The first match wins, and
    // findLinks() lists tappable runs before handles, hashtags and addresses.
    for (const Link &link : m_linkRanges)
        if (index >= link.range.location && index < link.range.end())
            return link;
    return std::nullopt;
}

void TapLinkLabel::setSelectedRange(TextRange range)
{
    // The old highlight is removed and the new one added in one copy, so the layout receives a new
    // text at most once.
    MutableAttributedString storage(m_layout.text());
    bool changed = false;
    if (m_selectedRange.length > 0 && m_selectedRange != range)
        changed = storage.removeAttribute(TextAttribute::BackgroundColor, m_selectedRange) || changed;
    // The call stands before "|| changed" on purpose: the other way round, a removal that had
    // already set changed would skip it.
    if (range.length > 0 && m_selectedLinkBackgroundColor.isValid())
        changed = storage.addAttribute(TextAttribute::BackgroundColor, m_selectedLinkBackgroundColor, range) || changed;
    if (changed)
        m_layout.setText(storage);
    // Recorded even when the highlight colour is invalid, so selectedRange() still tells which
    // link is pressed.
    m_selectedRange = range;
    update();
}

// --- Layout and drawing ---

platform::ui::TextContainer TapLinkLabel::containerFor(const QSizeF &size, int lines) const
{
    return {size, lines, m_lineBreakMode};
}

// The text lies within the contents margins (room a row gives round the
// text for the focus ring, which is drawn along the label's edge).
const platform::ui::TextLayout &TapLinkLabel::textLayout() const
{
    // m_layout is mutable for this step. Code that needs positions goes through textLayout(), not
    // m_layout, so that it measures at the present size.
    m_layout.setContainerSize(contentsRect().size());
    return m_layout;
}

QPointF TapLinkLabel::glyphOrigin() const
{
    const QRect box = contentsRect();
    const double usedHeight = std::ceil(textLayout().usedRect().height());
    // Centres a text shorter than the box: a used height of 17.2 counts as 18, so in a box 40 high
    // it starts 11 down. A taller text starts at the top. Drawing and hit testing must use this
    // same origin.
    return {double(box.left()), box.top() + (box.height() > usedHeight ? (box.height() - usedHeight) / 2 : 0.0)};
}

QRectF TapLinkLabel::textRectForBounds(const QRectF &bounds, int lines) const
{
    // Measures with a separate layout so that m_layout keeps its container. The probe needs the
    // same text and break filter, or its lines would differ from the drawn ones.
    platform::ui::TextLayout probe;
    probe.setWordBreakFilter(shouldBreakLineByWordBeforeCharacter);
    probe.setText(m_layout.text());
    probe.setContainer(containerFor(bounds.size(), lines));
    const QRectF used = probe.usedRect();
    QRectF rect(bounds.topLeft(), QSizeF(std::ceil(used.width()), std::ceil(used.height())));
    if (rect.height() < bounds.height())
        rect.translate(0.0, (bounds.height() - rect.height()) / 2);
    return rect;
}

QSizeF TapLinkLabel::intrinsicContentSize() const
{
    // The text gets the width inside the margins, and the margins are added back at the end: at
    // width 200 with 8 on each side, it is laid out in 184. Margins wider than the label leave 0,
    // not a negative width.
    const QMargins margins = contentsMargins();
    const double width = this->width() > 0 ? std::max(0, this->width() - margins.left() - margins.right())
                                           : kUnlimitedWidth;
    return textRectForBounds(QRectF(0, 0, width, kIntrinsicHeightLimit), m_numberOfLines).size()
           + QSizeF(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TapLinkLabel::sizeHint() const
{
    const QSizeF size = intrinsicContentSize();
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void TapLinkLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    textLayout().draw(painter, glyphOrigin());
}

QList<platform::ui::PaintedText> TapLinkLabel::paintedTexts() const
{
    QList<platform::ui::PaintedText> texts;
    const QString &text = textLayout().text().string();
    for (const auto &run : textLayout().drawnRuns())
        texts.append({text.mid(run.range.location, run.range.length),
                      run.box.translated(glyphOrigin()).toAlignedRect(), run.font});
    return texts;
}

void TapLinkLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Called for its side effect, which gives the layout the new size.
    textLayout();
}

void TapLinkLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Font and colour are written into the plain text as attributes, so a change of either has to
    // build that text again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        reloadText();
}

// --- Touches ---

void TapLinkLabel::mousePressEvent(QMouseEvent *event)
{
    m_isTouchMoved = false;
    const std::optional<Link> link =
        event->button() == Qt::LeftButton ? linkAtPoint(event->position()) : std::nullopt;
    if (!link) {
        QWidget::mousePressEvent(event); // the parent gets the click
        return;
    }
    event->accept();
    m_touchActive = true;
    m_touchStart = event->position();
    setSelectedRange(link->range);
}

void TapLinkLabel::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // A pointer shakes a little in any click; only a real move counts.
    if (m_touchActive
        && (event->position() - m_touchStart).manhattanLength() >= QApplication::startDragDistance())
        m_isTouchMoved = true;
}

void TapLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_touchActive)
        return;
    // Cleared before the handler runs, so that a hide or leave event caused by the handler finds
    // no press to cancel.
    m_touchActive = false;
    if (m_isTouchMoved) {
        setSelectedRange({});
        return;
    }
    // When press() returns false the label has been destroyed, and no member may be touched, so
    // the highlight is not cleared.
    if (const std::optional<Link> link = linkAtPoint(event->position()); link && !press(*link))
        return;
    setSelectedRange({});
}

// The link must be a copy and not an element of m_linkRanges, since the handler may load another
// text while it runs; both callers pass one. Without a handler nothing happens and the result is
// true.
bool TapLinkLabel::press(const Link &link)
{
    if (const LinkTapHandler handler = handlerFor(link.linkType)) {
        // The handler may replace itself or close the screen that owns
        // the label, so it runs from a copy and the label is watched.
        QPointer<TapLinkLabel> alive(this);
        handler(this, link.link, link.range, link.attributes.value_or(QVariantMap()));
        return bool(alive);
    }
    return true;
}

void TapLinkLabel::setUserHandleLinkTapHandler(LinkTapHandler handler)
{
    m_userHandleLinkTapHandler = std::move(handler);
    // A kind's links are pressable only while it has a handler, so setting or clearing one can
    // change whether Tab reaches the label.
    updateKeyboardReach();
}

void TapLinkLabel::setHashtagLinkTapHandler(LinkTapHandler handler)
{
    m_hashtagLinkTapHandler = std::move(handler);
    updateKeyboardReach();
}

void TapLinkLabel::setUrlLinkTapHandler(LinkTapHandler handler)
{
    m_urlLinkTapHandler = std::move(handler);
    updateKeyboardReach();
}

void TapLinkLabel::setTappableTextLinkTapHandler(LinkTapHandler handler)
{
    m_tappableTextLinkTapHandler = std::move(handler);
    updateKeyboardReach();
}

QList<TapLinkLabel::Link> TapLinkLabel::pressableLinks() const
{
    // m_keyboardLink is an index into this list, not into m_linkRanges, which may also hold links
    // without a handler.
    QList<Link> links;
    for (const Link &link : m_linkRanges) {
        if (handlerFor(link.linkType))
            links << link;
    }
    return links;
}

bool TapLinkLabel::pressKeyboardLink()
{
    const QList<Link> links = pressableLinks();
    if (links.isEmpty())
        return false;
    // With no link highlighted, -1 becomes 0, the first. The result of press() can be dropped
    // because nothing here uses the label afterwards.
    press(links.at(std::clamp(m_keyboardLink, 0, int(links.size()) - 1)));
    return true;
}

void TapLinkLabel::updateKeyboardReach()
{
    const bool reachable = !pressableLinks().isEmpty();
    setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
    if (!reachable && hasFocus())
        focusNextChild();
    // After a new text m_keyboardLink is -1, which becomes 0, the first link. If the focus found
    // nowhere else to go, -1 clears the highlight.
    if (hasFocus())
        highlightKeyboardLink(reachable ? std::max(0, m_keyboardLink) : -1);
}

void TapLinkLabel::highlightKeyboardLink(int index)
{
    const QList<Link> links = pressableLinks();
    // An index outside the list, such as 0 when there are no links, becomes -1 and clears the
    // highlight.
    m_keyboardLink = index >= 0 && index < links.size() ? index : -1;
    setSelectedRange(m_keyboardLink >= 0 ? links.at(m_keyboardLink).range : TextRange{});
}

void TapLinkLabel::keyPressEvent(QKeyEvent *event)
{
    const int count = int(pressableLinks().size());
    // The Enter key of the number pad arrives with KeypadModifier, so that is let through; other
    // combinations go to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key presses the link once, not again at every repeat.
            if (platform::ui::KeyRepeat::isRepeat(*event) && m_keyboardLink >= 0) {
                event->accept();
                return;
            }
            if (pressKeyboardLink()) {
                // The handler may have destroyed the label, so only the event is touched before
                // returning.
                event->accept();
                return;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int next = m_keyboardLink + (event->key() == Qt::Key_Right ? 1 : -1);
            // With three links, Right on index 2 gives 3, which is refused; the key then goes to
            // the base class, so the arrows do not wrap round.
            if (next >= 0 && next < count) {
                highlightKeyboardLink(next);
                event->accept();
                return;
            }
            break;
        }
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void TapLinkLabel::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    const int count = int(pressableLinks().size());
    highlightKeyboardLink(event->reason() == Qt::BacktabFocusReason ? count - 1 : 0);
}

void TapLinkLabel::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Without a keyboard link the highlight may belong to a mouse press, so it is left alone.
    if (m_keyboardLink >= 0)
        highlightKeyboardLink(-1);
}

bool TapLinkLabel::event(QEvent *event)
{
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::Leave)
        cancelTouch();
    return QWidget::event(event);
}

void TapLinkLabel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden label may not receive the release, so the press ends here and no highlight is left
    // for the next show.
    cancelTouch();
}

void TapLinkLabel::cancelTouch()
{
    // Without this check, a pointer merely leaving the label would clear the keyboard's highlight.
    if (!m_touchActive)
        return;
    m_touchActive = false;
    setSelectedRange({});
}

const TapLinkLabel::LinkTapHandler &TapLinkLabel::handlerFor(LinkType type) const
{
    switch (type) {
    case UserHandle: return m_userHandleLinkTapHandler;
    case Hashtag: return m_hashtagLinkTapHandler;
    case URL: return m_urlLinkTapHandler;
    case TappableText: break;
    }
    return m_tappableTextLinkTapHandler;
}
