/*
 * Drives a label that finds links in its text through its public interface, checking which links
 * it reports, which handler a tap reaches and what ends up in its text storage. Detection cases
 * run from a table, each on its own label, while most other label tests share a fixture whose
 * recorder writes handler calls into one struct. Mouse events go straight to the widget, so a test
 * controls every press, move and release. Points to tap are measured from the text in its font,
 * not written as pixels, so they stay on the intended character when the font changes.
 */
#include "app/screenkit/widgets/TapLinkLabel.h"

#include "app/screenkit/shell/FontGlobal.h"
#include "platform/text/SystemFont.h"

#include <QKeyEvent>
#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTextOption>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using platform::ui::AttributedString;
using platform::ui::MutableAttributedString;
using platform::ui::TextRange;
namespace TextAttribute = platform::ui::TextAttribute;

namespace {

struct FoundLink
{
    // Plain number of the link kind, so that the expected lists stay short: the cases below use 0
    // for a handle, 1 for a hashtag, 2 for a web address and 3 for tappable text.
    int type;
    qsizetype location;
    qsizetype length;
    QString link;
    // Compares every field, so two lists of links are equal only when kind, position, length, text
    // and order all agree.
    friend bool operator==(const FoundLink &, const FoundLink &) = default;
    // GoogleTest finds this function by argument type and uses it in failure messages. The link
    // {1, 9, 3, "#go"} prints as: kind 1 "#go" at 9+3.
    friend void PrintTo(const FoundLink &l, std::ostream *out)
    {
        *out << "kind " << l.type << " \"" << l.link.toStdString() << "\" at " << l.location << "+" << l.length;
    }
};

QList<FoundLink> found(const TapLinkLabel &label)
{
    QList<FoundLink> links;
    for (const TapLinkLabel::Link &link : label.linkRanges())
        links.append({link.linkType, link.range.location, link.range.length, link.link});
    return links;
}

double widthOf(const QString &text, const QFont &font)
{
    // Design metrics give the font's own widths instead of widths fitted to the paint device.
    // Points and label widths computed from them need to agree with the label's layout to a
    // fraction of a character.
    QTextOption option;
    option.setUseDesignMetrics(true);
    return QFontMetricsF(font).horizontalAdvance(text, option);
}

// A point on the first line, a little into the character after `prefix`.
QPointF pointAfter(const TapLinkLabel &label, const QString &prefix, double y)
{
    // The 2 extra points step over the boundary between two characters, where a hit could count
    // for either one. The whole prefix is measured in the label's font, so a text that mixes fonts
    // needs its widths added up run by run instead.
    return {widthOf(prefix, label.font()) + 2, y};
}

// Follows Qt's convention for mouse events: the button is the one that changed, hence none for a
// move, while `buttons` is what is held after the event, so a press passes the left button and a
// release passes none.
void send(QWidget &widget, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Both events are delivered before this returns, so a test can look at the recorded tap right away
// without running an event loop.
void tap(QWidget &widget, const QPointF &at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Holds the latest handler call in full and the number of calls so far. A test for "nothing
// happened" reads the count, because the other fields keep their values from an earlier tap.
struct Tap
{
    // No link kind has this value, so a handler that was never called cannot be mistaken for kind
    // 0, the user handle.
    int handler = -1;
    QString link;
    TextRange range;
    QVariantMap attributes;
    int calls = 0;
};

// Records which handler a tap reached and with what.
void recordTaps(TapLinkLabel &label, Tap &tap)
{
    // Builds one handler per kind. The kind is captured by value, so each handler reports the
    // setter it was registered with, and all of them write to the same record through the
    // reference.
    auto recorder = [&tap](int handler) {
        return [&tap, handler](TapLinkLabel *, const QString &link, TextRange range, const QVariantMap &attributes) {
            // Replaces the whole record, so nothing from an earlier tap lingers in it. The new
            // count is worked out from the old record before the assignment overwrites it.
            tap = {handler, link, range, attributes, tap.calls + 1};
        };
    };
    label.setUserHandleLinkTapHandler(recorder(TapLinkLabel::UserHandle));
    label.setHashtagLinkTapHandler(recorder(TapLinkLabel::Hashtag));
    label.setUrlLinkTapHandler(recorder(TapLinkLabel::URL));
    label.setTappableTextLinkTapHandler(recorder(TapLinkLabel::TappableText));
}

struct DetectionCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char *name;
    const char *text;
    QList<FoundLink> links;
    // The last two fields have defaults, so a case that wants every kind of link and no ignored
    // words can leave them out.
    unsigned types = TapLinkLabel::kLinkDetectionAll;
    QSet<QString> ignored = {};
};

class TapLinkLabelDetection : public testing::TestWithParam<DetectionCase>
{
};

// The text is set last, so it is searched with the ignored words and the chosen kinds already in
// place.
TEST_P(TapLinkLabelDetection, FindsTheLinksOfTheText)
{
    TapLinkLabel label(QRect(0, 0, 300, 40), nullptr);
    label.setIgnoredKeywords(GetParam().ignored);
    label.setLinkDetectionTypes(GetParam().types);
    label.setText(QString::fromUtf8(GetParam().text));

    EXPECT_EQ(found(label), GetParam().links);
}

// Positions count characters from 0: in "@run and #go" the hashtag starts at 9 and is 3 long. A
// lone @ still counts as a handle of length 1, whereas an email address gives neither a handle nor
// a web address. Ignored words include their sign and match in any case, so "#RUN" suppresses
// "#Run".
INSTANTIATE_TEST_SUITE_P(
    TapLinkLabel, TapLinkLabelDetection,
    testing::Values(
        DetectionCase{"HandleAndHashtag", "@run and #go", {{0, 0, 4, "@run"}, {1, 9, 3, "#go"}}},
        DetectionCase{"LoneAtSign", "me @ you", {{0, 3, 1, "@"}}},
        DetectionCase{"EmailIsNeitherHandleNorAddress", "write bob@example.com", {}},
        DetectionCase{"AddressesAfterHandles", "#5k at www.example.com by @amy",
                      {{0, 26, 4, "@amy"}, {1, 0, 3, "#5k"}, {2, 7, 15, "www.example.com"}}},
        DetectionCase{"IgnoredKeywordInOtherCase", "#go and #Run", {{1, 0, 3, "#go"}}, TapLinkLabel::kLinkDetectionAll,
                      {QStringLiteral("#RUN")}},
        DetectionCase{"OnlyTheChosenKinds", "@amy #go example.com", {{1, 5, 3, "#go"}},
                      TapLinkLabel::kLinkDetectionHashtag}),
    [](const testing::TestParamInfo<DetectionCase> &info) { return info.param.name; });

// Gives each test a fresh label with all four tap handlers recorded, so a tap that reaches the
// wrong kind shows up as a wrong number instead of as silence.
class TapLinkLabelTest : public testing::Test
{
protected:
    TapLinkLabelTest()
    {
        // Zero means no limit on the number of lines. The tests that expect a text to wrap onto
        // three lines rely on it.
        label.setNumberOfLines(0);
        recordTaps(label, taps);
    }

    // Sizes the label to its text, so the first line starts at y 0.
    void fitHeight(int width)
    {
        // The width has to be in place first, because the intrinsic height depends on where the
        // text wraps at that width. The height of 10 only fills the argument until the real one is
        // known.
        label.resize(width, 10);
        label.resize(width, static_cast<int>(label.intrinsicContentSize().height()));
    }

    TapLinkLabel label{QRect(0, 0, 300, 40), nullptr};
    Tap taps;
};

// An author's name marked tappable, as the comment rows build it, then the
// comment itself.
AttributedString commentText(const QString &comment)
{
    // The fourth argument marks the run as tappable and the fifth is the user id that a tap on it
    // reports, here 42.
    QVariantMap author = FontGlobal::attributeDictionaryWithFontWeight(QStringLiteral("Bold"), QColor(Qt::red), 15,
                                                                       true, 42);
    // An extra attribute holding a nested map. It stands for data a row attaches to the name and
    // expects to get back unchanged in the tap handler.
    author.insert(QStringLiteral("author"), QVariantMap{{QStringLiteral("displayName"), QStringLiteral("Amy Lee")}});
    MutableAttributedString text(AttributedString(QStringLiteral("Amy Lee"), author));
    // Passing false leaves this run untappable, so in the joined text the name alone, characters 0
    // to 6, forms the tappable link.
    text.append(AttributedString(comment, FontGlobal::attributeDictionaryWithFontWeight({}, {}, 15, false, {})));
    return text;
}

TEST_F(TapLinkLabelTest, TapOnALinkReachesItsHandler)
{
    label.setText(QStringLiteral("@run and #go"));
    const double y = label.height() / 2.0;

    // Lands in the "g" at index 10, inside the hashtag's range of 9 to 11. The height is the
    // middle of the label because a single line is centred vertically.
    tap(label, pointAfter(label, QStringLiteral("@run and #"), y));
    EXPECT_EQ(taps.handler, TapLinkLabel::Hashtag);
    EXPECT_EQ(taps.link, QStringLiteral("#go"));
    EXPECT_EQ(taps.range, (TextRange{9, 3}));
    // Detected links carry no attributes of their own; a tappable run is what brings some along.
    EXPECT_TRUE(taps.attributes.isEmpty());
    // The press selects the link as its highlight, and the release must take that selection away
    // again.
    EXPECT_EQ(label.selectedRange().length, 0);

    // Lands in the "n" of "and", between the two links. Neither this tap nor the next may raise
    // the count left by the first one.
    tap(label, pointAfter(label, QStringLiteral("@run a"), y));
    tap(label, pointAfter(label, QStringLiteral("@run and #go "), y)); // past the end of the line
    EXPECT_EQ(taps.calls, 1) << "no link under these taps";
}

TEST_F(TapLinkLabelTest, TappableRunReportsItsAttributesAndWinsOverAHandleInside)
{
    AttributedString text = commentText(QStringLiteral(" says hi"));
    MutableAttributedString withHandle(text);
    withHandle.append(AttributedString(QStringLiteral(" @amy"),
                                       FontGlobal::attributeDictionaryWithFontWeight({}, {}, 15, true, 7)));
    label.setAttributedText(withHandle);
    const double y = label.height() / 2.0;

    // Reading with value(0) gives an empty link when the list is empty, so a detection failure is
    // reported instead of crashing the test. It also shows that the tappable run is listed ahead
    // of the handle.
    ASSERT_EQ(found(label).value(0), (FoundLink{3, 0, 7, QStringLiteral("Amy Lee")}));
    tap(label, pointAfter(label, QStringLiteral("A"), y));
    EXPECT_EQ(taps.handler, TapLinkLabel::TappableText);
    EXPECT_EQ(taps.attributes.value(FontGlobal::kUserIdAttribute), 42);
    EXPECT_EQ(taps.attributes.value(QStringLiteral("author")).toMap().value(QStringLiteral("displayName")),
              QStringLiteral("Amy Lee"));
    // The name keeps its own look rather than the link colour.
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::ForegroundColor, 0), QColor(Qt::red));
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::Font, 0).value<QFont>().weight(), QFont::Bold);

    // " @amy" is both a tappable run and a handle: the tappable run is found
    // first, so it answers the tap.
    const qsizetype handleAt = text.length() + 1;
    // The name is bold and the rest is regular, so each part is measured in its own font. The sum
    // ends just before the "m" of "@amy", and the press falls there because later glyph edges are
    // summed the same way.
    tap(label, {widthOf(QStringLiteral("Amy Lee"), FontGlobal::systemFontOfType(QStringLiteral("Bold"), 15))
                    + widthOf(QStringLiteral(" says hi @a"), platform::ui::systemFontOfSize(15)),
                y});
    EXPECT_EQ(taps.handler, TapLinkLabel::TappableText);
    // The name has 7 characters and " says hi" has 8, so the last run starts at 15 with its space
    // and is 5 long. The bare handle would have been reported as 16 and 4.
    EXPECT_EQ(taps.range, (TextRange{handleAt - 1, 5}));
    EXPECT_EQ(taps.attributes.value(FontGlobal::kUserIdAttribute), 7);
}

TEST_F(TapLinkLabelTest, MovedTouchCallsNoHandlerAndLeavesNoHighlight)
{
    label.setText(QStringLiteral("@run and #go"));
    const QPointF onHandle = pointAfter(label, QStringLiteral("@"), label.height() / 2.0);

    send(label, QEvent::MouseButtonPress, onHandle, Qt::LeftButton);
    // The highlight appears on the press, before any handler runs: the whole handle is selected
    // and its characters get a background colour.
    EXPECT_EQ(label.selectedRange(), (TextRange{0, 4}));
    EXPECT_TRUE(label.textStorage().attribute(TextAttribute::BackgroundColor, 1).isValid());
    send(label, QEvent::MouseMove, onHandle + QPointF(0, 20), Qt::LeftButton);
    // The release is back over the handle on purpose. Once the touch has moved away it stays
    // cancelled, and returning to the link does not revive it.
    send(label, QEvent::MouseButtonRelease, onHandle, Qt::NoButton);

    EXPECT_EQ(taps.calls, 0);
    EXPECT_EQ(label.selectedRange().length, 0);
    EXPECT_FALSE(label.textStorage().attribute(TextAttribute::BackgroundColor, 1).isValid());
}

TEST_F(TapLinkLabelTest, TouchTakenAwayMidPressClearsTheHighlightAndCallsNothing)
{
    label.setText(QStringLiteral("@run and #go"));
    // The label must be visible first, since hiding a widget that was never shown would not send
    // it the hide event this test depends on.
    label.show();
    const QPointF onHandle = pointAfter(label, QStringLiteral("@"), label.height() / 2.0);

    send(label, QEvent::MouseButtonPress, onHandle, Qt::LeftButton);
    ASSERT_EQ(label.selectedRange(), (TextRange{0, 4}));
    label.hide(); // the row scrolled away or was reused
    EXPECT_EQ(label.selectedRange().length, 0);
    EXPECT_FALSE(label.textStorage().attribute(TextAttribute::BackgroundColor, 1).isValid());
    // A release that arrives after the touch was taken away must find no pressed link left to
    // report.
    send(label, QEvent::MouseButtonRelease, onHandle, Qt::NoButton);
    EXPECT_EQ(taps.calls, 0);
}

TEST_F(TapLinkLabelTest, WebAddressStaysOnOneLine)
{
    // At this width a plain layout breaks after "www.example.com/a-"; the
    // address instead starts the second line, leaving "see " alone.
    label.setSystemURLStyle(true);
    label.setText(QStringLiteral("see www.example.com/a-b now"));
    // The width is cut to a whole number and raised by 1, so everything up to the hyphen fits on
    // the first line. That makes the hyphen a tempting break, which the label has to refuse.
    fitHeight(static_cast<int>(widthOf(QStringLiteral("see www.example.com/a-"), label.font())) + 1);

    ASSERT_EQ(found(label), (QList<FoundLink>{{2, 4, 19, QStringLiteral("www.example.com/a-b")}}));
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::Link, 4), QStringLiteral("www.example.com/a-b"));
    // "see " fills 0 to 3, the address takes 19 characters from 4, the space after it is 23, and
    // "now" starts the third line at 24.
    EXPECT_EQ(label.textLayout().lineStarts(), (QList<qsizetype>{0, 4, 24}));
    EXPECT_EQ(label.height(), static_cast<int>(std::ceil(label.textLayout().usedRect().height())));
    // With three lines of text, half the label's height falls in the second one, and x 3 is inside
    // the address's first character.
    const auto startOfSecondLine = label.linkAtPoint({3, label.height() / 2.0});
    ASSERT_TRUE(startOfSecondLine);
    EXPECT_EQ(startOfSecondLine->linkType, TapLinkLabel::URL);
}

TEST_F(TapLinkLabelTest, IntrinsicSizeFollowsWidthAndLineLimit)
{
    label.setText(QStringLiteral("x"));
    // Height of a single line, used as the unit for the checks below so that they hold for
    // whatever font the label has.
    const double oneLine = label.intrinsicContentSize().height();
    label.setText(QStringLiteral("Every run starts with a single step out of the door and ends home"));
    label.resize(200, 40);

    const QSizeF threeLines = label.intrinsicContentSize();
    EXPECT_EQ(threeLines.height(), std::ceil(3 * oneLine));
    EXPECT_LE(threeLines.width(), 200);
    label.setNumberOfLines(1);
    EXPECT_EQ(label.intrinsicContentSize().height(), oneLine);
    EXPECT_EQ(label.textRectForBounds(QRectF(0, 0, 200, 100), 1).top(), std::floor((100 - oneLine) / 2));
}

TEST_F(TapLinkLabelTest, SystemUrlStyleReplacesAnAttributedTextWithThePlainText)
{
    label.setAttributedText(AttributedString(QStringLiteral("go to example.com"),
                                             {{TextAttribute::ForegroundColor, QColor(Qt::green)}}));

    // Switching the style on rebuilds the text that is already set: the attributed version is
    // dropped, its characters stay, and the label's own font and colours take over.
    label.setSystemURLStyle(true);

    EXPECT_FALSE(label.attributedText().has_value());
    EXPECT_EQ(label.text(), QStringLiteral("go to example.com"));
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::ForegroundColor, 0), QColor(Qt::black));
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::Font, 0).value<QFont>(), label.font());
    // "go to " is 6 characters long, so index 6 is the first character of the address, while index
    // 0 above is ordinary text.
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::ForegroundColor, 6), label.tintColor());
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::Link, 6), QStringLiteral("example.com"));
}

TEST_F(TapLinkLabelTest, DetectionOffShowsPlainTextAndReportsNoTap)
{
    label.setText(QStringLiteral("@run and #go"));
    // Switched off after the text was set, so links already found have to be dropped and their
    // colour undone, not just left out of the next search.
    label.setAutomaticLinkDetectionEnabled(false);

    EXPECT_TRUE(label.linkRanges().isEmpty());
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::ForegroundColor, 1), QColor(Qt::black));
    tap(label, pointAfter(label, QStringLiteral("@"), label.height() / 2.0));
    EXPECT_EQ(taps.calls, 0);

    label.setAutomaticLinkDetectionEnabled(true);
    EXPECT_EQ(label.linkRanges().size(), 2) << "turning detection back on reloads the text";
}

TEST_F(TapLinkLabelTest, KindStylingReplacesTheTintUntilRemoved)
{
    label.setTintColor(QColor(Qt::blue));
    label.setText(QStringLiteral("#go @amy"));
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::ForegroundColor, 0), QColor(Qt::blue));

    // Applies to the text already shown, without setting it again. Hashtags cover 0 to 2 and the
    // handle starts at 4, so index 4 shows that other kinds keep the tint.
    label.setAttributes({{TextAttribute::ForegroundColor, QColor(Qt::red)}, {TextAttribute::UnderlineStyle, 1}},
                        TapLinkLabel::Hashtag);
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::ForegroundColor, 0), QColor(Qt::red));
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::UnderlineStyle, 1), 1);
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::ForegroundColor, 4), QColor(Qt::blue)) << "other kinds";
    EXPECT_EQ(label.attributesForLinkType(TapLinkLabel::Hashtag).value(TextAttribute::ForegroundColor),
              QColor(Qt::red));

    // An empty map removes the styling for that kind. The tint returns and the underline
    // disappears, instead of the hashtag being left with no colour.
    label.setAttributes({}, TapLinkLabel::Hashtag);
    EXPECT_EQ(label.textStorage().attribute(TextAttribute::ForegroundColor, 0), QColor(Qt::blue));
    EXPECT_FALSE(label.textStorage().attribute(TextAttribute::UnderlineStyle, 1).isValid());
}

TEST_F(TapLinkLabelTest, PlainTextColourFollowsTheLabelsState)
{
    label.setTextColor(QColor(Qt::darkGreen));
    label.setHighlightedTextColor(QColor(Qt::yellow));
    label.setText(QStringLiteral("ten miles"));
    // Reads the storage afresh on each call, since every change of state has to recolour the text
    // that is already there.
    const auto colour = [this] { return label.textStorage().attribute(TextAttribute::ForegroundColor, 0); };
    EXPECT_EQ(colour(), QColor(Qt::darkGreen));

    label.setHighlighted(true);
    EXPECT_EQ(colour(), QColor(Qt::yellow));
    // The highlight is still on here, so the grey proves an order of precedence and not merely a
    // colour for the disabled state.
    label.setEnabled(false);
    EXPECT_EQ(colour(), QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3)) << "disabled wins: light grey";
    label.setEnabled(true);
    label.setHighlighted(false);
    EXPECT_EQ(colour(), QColor(Qt::darkGreen));
}

TEST(TapLinkLabelStatics, OnlyWebPagesAreOpenable)
{
    // An address without a scheme passes, which matters because links found in a text often come
    // without one. The refused ones below all name a scheme that is not a web page's.
    EXPECT_TRUE(TapLinkLabel::isOpenableUrl(QStringLiteral("www.example.com/race")));
    EXPECT_TRUE(TapLinkLabel::isOpenableUrl(QStringLiteral("https://example.com")));
    EXPECT_FALSE(TapLinkLabel::isOpenableUrl(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(TapLinkLabel::isOpenableUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(TapLinkLabel::isOpenableUrl(QStringLiteral("mailto:bob@example.com")));
}

TEST(TapLinkLabelStatics, SanitizingSpreadsTheFirstParagraphStyleWithWordWrapping)
{
    platform::ui::ParagraphStyle style;
    style.alignment = platform::ui::TextAlignment::Center;
    style.lineBreakMode = platform::ui::LineBreakMode::TruncatingTail;
    MutableAttributedString text(AttributedString(QStringLiteral("ab"), {{TextAttribute::ParagraphStyle,
                                                                          QVariant::fromValue(style)}}));
    // The second run has no paragraph style, so index 3, its "d", can only get one from the first
    // run.
    text.append(AttributedString(QStringLiteral("cd")));

    const AttributedString sanitized = TapLinkLabel::sanitizeAttributedString(text);

    // The text holds its own copy of the style, so changing this one only builds the expected
    // value: still centred, but wrapping at words instead of cutting off the tail.
    style.lineBreakMode = platform::ui::LineBreakMode::WordWrapping;
    EXPECT_EQ(sanitized.attribute(TextAttribute::ParagraphStyle, 3).value<platform::ui::ParagraphStyle>(), style);
    const AttributedString unstyled(QStringLiteral("ab"));
    // With no paragraph style anywhere there is nothing to spread, and the text must come back
    // equal to what went in.
    EXPECT_EQ(TapLinkLabel::sanitizeAttributedString(unstyled), unstyled);
}

} // namespace

namespace {

// A screen reader reads the text the label draws: a comment's author, whose
// name opens the profile, as a link; a plain text as static text.
TEST_F(TapLinkLabelTest, ReadsItsTextAsALinkWhenItHoldsOne)
{
    label.setAttributedText(commentText(QStringLiteral(" says hi")));
    // Qt creates and owns this interface, so the test does not delete it.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Amy Lee says hi"));
    EXPECT_EQ(reader->role(), QAccessible::Link);

    TapLinkLabel plain(QRect(0, 0, 300, 40), nullptr);
    plain.setText(QStringLiteral("Nice run"));
    QAccessibleInterface *plainReader = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_NE(plainReader, nullptr);
    EXPECT_EQ(plainReader->text(QAccessible::Name), QStringLiteral("Nice run"));
    EXPECT_EQ(plainReader->role(), QAccessible::StaticText);
}

// Return held on the keyboard's link presses it once: the repeats an X
// desktop sends as a release and a press sharing a timestamp, unmarked,
// press nothing again (the screen the link opens would open twice).
TEST_F(TapLinkLabelTest, ReturnHeldOnALinkPressesItOnce)
{
    QWidget window;
    window.resize(320, 100);
    label.setParent(&window);
    label.setText(QStringLiteral("@run and #go"));
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    label.setFocus(Qt::TabFocusReason);
    // Lets the window's activation and the focus change be delivered; key events below go to
    // whichever widget has the focus.
    QCoreApplication::processEvents();
    ASSERT_TRUE(label.hasFocus());

    ulong time = 5000;
    // Stamps each event with the current value of `time`. The events are not marked as repeats, so
    // the label can recognise one only by a press carrying the same timestamp as the release
    // before it.
    const auto send = [&time](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        event.setTimestamp(time);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    send(QEvent::KeyPress);
    time += 660;
    // The first press is at 5000 and the ten release and press pairs run from 5660 to 6020 in
    // steps of 40. The final release, at 6060, has no press with it and so really ends the hold.
    for (int i = 0; i < 10; ++i, time += 40) {
        send(QEvent::KeyRelease);
        send(QEvent::KeyPress);
    }
    send(QEvent::KeyRelease);
    EXPECT_EQ(taps.calls, 1);
    // The label is a member of the fixture, and a widget deletes its children when it is
    // destroyed. It has to leave the window before the window goes out of scope.
    label.setParent(nullptr);
}

} // namespace
