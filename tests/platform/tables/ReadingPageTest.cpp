// Pages that only scroll, by the keyboard: the scrolling keys move a page,
// and a text on it is one stop of Tab, read whole, whose links Tab walks
// (each scrolled into view) and Return opens.
#include "platform/tables/AttributedTextView.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/ScrollingPage.h"
#include "platform/text/SystemFont.h"
#include "platform/views/Button.h"
#include "platform/views/KeyboardControl.h"
#include "tests/support/KeysAtWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Makes a link of the first occurrence of each word and ends its address with that word, so a test
// can tell from the address which link was opened. Each word must occur in plain, since indexOf()
// otherwise returns -1, which is no valid start of a range. A word listed twice would mark the
// same place twice.
MutableAttributedString textWithLinks(const QString &plain, const QStringList &linkWords)
{
    MutableAttributedString text(plain, {{TextAttribute::Font, systemFontOfSize(14)},
                                         {TextAttribute::ForegroundColor, QColor(Qt::black)}});
    for (const QString &word : linkWords) {
        text.addAttribute(TextAttribute::Link, QUrl(QStringLiteral("https://example.com/") + word),
                          TextRange{plain.indexOf(word), word.size()});
    }
    return text;
}

// Gives lines + 1 lines with last at the very end, so a long text puts it out of sight until
// something scrolls.
QString longText(int lines, const QString &last)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1 of a long page of text.").arg(i + 1);
    text << last;
    return text.join(QLatin1Char('\n'));
}

// A window 320 x 240 with a button above a text that scrolls itself (as the
// About page's does), or above a page scrolled by keys holding the text at
// its full height and a button below it (as a race's page).
class ReadingPage : public ::testing::Test
{
protected:
    // Owns the widgets below through Qt's parent chain, so the plain pointers need no deleting at
    // the end of a test.
    QWidget window;
    Button *above = nullptr;
    // Null, like page, unless buildPage() has run.
    Button *below = nullptr;
    ScrollView *page = nullptr;
    AttributedTextView *text = nullptr;
    QList<QUrl> opened;

    void SetUp() override { window.resize(320, 240); }

    void buildScrollingText(const AttributedString &content)
    {
        above = button(QStringLiteral("Back"), &window, QRect(0, 0, 80, 40));
        text = new AttributedTextView(&window);
        text->setGeometry(0, 40, 320, 200);
        finish(content);
    }

    // The view is 200 high and the content textHeight + 80: a gap of 20, the button's 40 and 20
    // beneath it. With 60 the content is 140 and fits; with 900 it is 980 and the offset can reach
    // 780. The text is made before the lower button because Qt's default Tab order follows
    // creation.
    void buildPage(const AttributedString &content, int textHeight)
    {
        above = button(QStringLiteral("Back"), &window, QRect(0, 0, 80, 40));
        page = new ScrollView(&window);
        page->setGeometry(0, 40, 320, 200);
        ScrollingPage::make(page);
        text = new AttributedTextView(page->contentView());
        text->setGeometry(0, 0, 320, textHeight);
        below = button(QStringLiteral("Register"), page->contentView(), QRect(0, textHeight + 20, 120, 40));
        page->setContentSize(QSizeF(320, textHeight + 80));
        finish(content);
    }

    Button *button(const QString &title, QWidget *parent, const QRect &place)
    {
        auto *b = new Button(parent);
        b->setTitle(title);
        b->setGeometry(place);
        KeyboardControl::makeTabPressable(b);
        return b;
    }

    // The last step of both builders, as it needs text to exist. A widget added to a visible
    // window stays hidden until it is shown; doing so for the direct children is enough, as their
    // own children appear with them. Pending events are run before returning, so that keys are not
    // sent ahead of them.
    void finish(const AttributedString &content)
    {
        text->setAttributedText(content);
        text->setLinkHandler([this](const QUrl &url, TextRange) { opened << url; });
        // Made anew in a window already shown, they show themselves.
        for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();
        window.show();
        QCoreApplication::processEvents();
    }

    // Sent to the window and not to text, so that the way a key finds the focused widget is tested
    // as well.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        kova::test::pressKey(&window, key, modifiers);
    }

    // Asks the accessibility tree, not the view, which part has the focus. Empty means no
    // interface, no focused child, or the text itself in focus, so a missed link shows up as a
    // wrong name in the comparison.
    QString focusedPartName() const
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(text);
        QAccessibleInterface *part = face ? face->focusChild() : nullptr;
        return part && part != face ? part->text(QAccessible::Name) : QString();
    }
};

// Four stops forward and the same way back: the text as a whole (link -1), rules, map, then the
// button below. The text keeps the widget focus while its links are walked; only the accessible
// focus moves among them.
TEST_F(ReadingPage, TabStopsOnTheTextThenWalksItsLinksInOrderAndHandsOnAfterTheLast)
{
    buildPage(textWithLinks(QStringLiteral("Read the rules and the map before the race."),
                            {QStringLiteral("rules"), QStringLiteral("map")}),
              60);
    ASSERT_TRUE(kova::test::tabTo(text));
    EXPECT_EQ(text->focusedLink(), -1);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Document);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Read the rules and the map before the race."));
    EXPECT_TRUE(face->state().focused);

    QStringList walked;
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_Tab);
        ASSERT_TRUE(text->hasFocus());
        walked << focusedPartName();
        EXPECT_FALSE(face->state().focused) << "the link holds the focus, not the text";
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("rules"), QStringLiteral("map")}));
    // Only the links are children, counted from 0 in text order, so child 1 is map.
    ASSERT_EQ(face->childCount(), 2);
    EXPECT_EQ(face->child(1)->role(), QAccessible::Link);

    // The walk ended on map, so its address alone is expected.
    key(Qt::Key_Return);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/map"))}));

    key(Qt::Key_Tab);
    EXPECT_TRUE(below->hasFocus()) << "Tab hands on after the last link";
    // Shift+Tab comes back to the last link, then the first, then the text.
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedPartName(), QStringLiteral("map"));
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedPartName(), QStringLiteral("rules"));
    key(Qt::Key_Backtab);
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(text->focusedLink(), -1);
    key(Qt::Key_Backtab);
    EXPECT_TRUE(above->hasFocus());
}

TEST_F(ReadingPage, ReturnOnTheTextItselfOpensNothing)
{
    // The text does hold a link, so a view that fell back to the first one would be caught here.
    buildScrollingText(textWithLinks(QStringLiteral("One link here."), {QStringLiteral("link")}));
    ASSERT_TRUE(kova::test::tabTo(text));
    key(Qt::Key_Return);
    key(Qt::Key_Enter);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReadingPage, ALinkBelowTheWindowScrollsIntoViewInTheTextAndInThePage)
{
    // In the text's own scrolling.
    buildScrollingText(textWithLinks(longText(40, QStringLiteral("The end links home.")), {QStringLiteral("home")}));
    // The link is on the last of 41 lines in a view 200 high, so focusing it has to scroll the
    // text itself.
    ASSERT_TRUE(kova::test::tabTo(text));
    key(Qt::Key_Tab);
    ASSERT_EQ(text->focusedLink(), 0);
    // These rectangles are in the text's coordinates, as the viewport's geometry is, so the two
    // compare directly.
    for (const QRect &line : text->linkRects(0))
        EXPECT_TRUE(text->viewport()->geometry().contains(line)) << "the link is out of the text's sight";
    EXPECT_GT(text->contentOffsetY(), 0);
}

TEST_F(ReadingPage, ALinkOfATextLaidOutWholeScrollsThePageToIt)
{
    // Here the text is 900 high inside a page showing 200, so it is the page that has to move.
    buildPage(textWithLinks(longText(40, QStringLiteral("The end links home.")), {QStringLiteral("home")}), 900);
    ASSERT_TRUE(kova::test::tabTo(text));
    key(Qt::Key_Tab);
    ASSERT_EQ(text->focusedLink(), 0);
    const QRect link = text->linkRects(0).value(0);
    // Mapping up to the page passes through the content view, so the page's current offset is
    // already in the result.
    const QRect inPage(text->mapTo(page, link.topLeft()), link.size());
    EXPECT_TRUE(page->rect().contains(inPage)) << "the link at " << inPage.y() << " is out of the page's sight";
}

struct ScrollKeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Where the offset goes from the middle of the content: -1 up, 1 down,
    // -2 to the top, 2 to the bottom.
    int move;
};

class ScrollKeys : public ReadingPage, public ::testing::WithParamInterface<ScrollKeyCase>
{
};

// On a text that scrolls itself the keys move the text; on a text laid out
// whole they go on to the page around it.
TEST_P(ScrollKeys, MoveTheTextOrThePageAroundIt)
{
    const ScrollKeyCase &c = GetParam();
    // Both layouts run in the same window, so each pass ends by removing its widgets.
    for (const bool inPage : {false, true}) {
        SCOPED_TRACE(inPage ? "a text laid out whole in a page" : "a text that scrolls itself");
        opened.clear();
        if (inPage)
            buildPage(AttributedString(longText(60, QStringLiteral("End."))), 1400);
        else
            buildScrollingText(AttributedString(longText(60, QStringLiteral("End."))));
        ASSERT_TRUE(kova::test::tabTo(text));
        // Reads either offset as a double, so that one set of checks serves both layouts.
        const auto offset = [&] { return inPage ? page->contentOffset().y() : double(text->contentOffsetY()); };
        const double top = 0;
        const double bottom = inPage ? page->maximumContentOffset().y() : text->verticalScrollBar()->maximum();
        // Starting half way leaves room in both directions. Rounding matters for an odd maximum:
        // half of 857 is 428.5, which int() would cut to 428, already below the middle, and the
        // upward check would pass without any movement.
        const double middle = std::round(bottom / 2);
        if (inPage)
            page->setContentOffset(QPointF(0, middle));
        else
            text->verticalScrollBar()->setValue(int(middle));
        key(c.key, c.modifiers);
        // Home and End have exact goals; for the other keys only the direction is fixed, not the
        // distance.
        switch (c.move) {
        case -2: EXPECT_EQ(offset(), top); break;
        case 2: EXPECT_EQ(offset(), bottom); break;
        case -1: EXPECT_LT(offset(), middle); break;
        default: EXPECT_GT(offset(), middle); break;
        }
        EXPECT_TRUE(text->hasFocus());
        EXPECT_TRUE(opened.isEmpty());
        // Built anew for the other kind.
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        // A page is deleted with the window's children, so the pointer is cleared; text and above
        // are set again by the next build.
        page = nullptr;
    }
}

// The first field ends up in the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollKeys,
    ::testing::Values(ScrollKeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 1},
                      ScrollKeyCase{"Up", Qt::Key_Up, Qt::NoModifier, -1},
                      ScrollKeyCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, 1},
                      ScrollKeyCase{"PageUp", Qt::Key_PageUp, Qt::NoModifier, -1},
                      ScrollKeyCase{"Space", Qt::Key_Space, Qt::NoModifier, 1},
                      ScrollKeyCase{"ShiftSpace", Qt::Key_Space, Qt::ShiftModifier, -1},
                      ScrollKeyCase{"Home", Qt::Key_Home, Qt::NoModifier, -2},
                      ScrollKeyCase{"End", Qt::Key_End, Qt::NoModifier, 2}),
    [](const auto &info) { return std::string(info.param.name); });

// The content is 2000 high in a view of 240, so there is room to scroll, and an offset of 0 means
// that the key was left alone. ScrollingPage::make() then turns the same view, already shown and
// with the focus inside it, into a page, and the same key moves it.
TEST(ScrollViewKeys, AScrollViewThatIsNoPageLeavesTheKeysAlone)
{
    QWidget window;
    window.resize(320, 240);
    auto *view = new ScrollView(&window);
    view->setGeometry(window.rect());
    view->setContentSize(QSizeF(320, 2000));
    auto *inside = new Button(view->contentView());
    inside->setTitle(QStringLiteral("Row"));
    inside->setGeometry(0, 0, 100, 40);
    KeyboardControl::makeTabPressable(inside);
    window.show();
    ASSERT_TRUE(kova::test::tabTo(inside));
    kova::test::pressKey(&window, Qt::Key_PageDown);
    EXPECT_EQ(view->contentOffset().y(), 0) << "a list moves its keyboard row, not its offset";
    ScrollingPage::make(view);
    kova::test::pressKey(&window, Qt::Key_PageDown);
    EXPECT_GT(view->contentOffset().y(), 0);
}

} // namespace
