#include "platform/views/CornerMask.h"
#include "platform/views/PageControl.h"
#include "platform/views/PassThroughCoverView.h"
#include "tests/support/ColorNear.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;
using kova::test::colorNear;

namespace {

QImage renderedWindow(QWidget &window)
{
    return window.grab().toImage();
}

// A widget that remembers the clicks it took.
class ClickTarget : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

struct DotsCase
{
    const char *name;
    bool enabled;
    int startPage;
    bool clickRightOfCurrent;
    int expectedPage;
    int expectedChanges;
};

class PageDots : public ::testing::TestWithParam<DotsCase>
{
};

TEST_P(PageDots, ClickMovesOnePageOnlyWhenEnabled)
{
    const DotsCase &c = GetParam();
    QWidget window;
    window.resize(200, 40);
    auto *dots = new PageControl(QRect(0, 10, 200, 20), &window);
    dots->setNumberOfPages(3);
    dots->setCurrentPage(c.startPage);
    dots->setEnabled(c.enabled);
    int changes = 0;
    dots->addTarget(nullptr, ControlEventValueChanged, [&](Control &) { ++changes; });
    window.show();

    const QPointF current = dots->dotCentre(c.startPage);
    const int x = int(current.x()) + (c.clickRightOfCurrent ? 12 : -12);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(x, 20));
    EXPECT_EQ(dots->currentPage(), c.expectedPage);
    EXPECT_EQ(changes, c.expectedChanges);
}

// A screen reader's step is the click's twin: the increase and decrease
// actions, or a new value.
TEST_P(PageDots, ReadersStepMovesOnePageOnlyWhenEnabled)
{
    const DotsCase &c = GetParam();
    QWidget window;
    auto *dots = new PageControl(QRect(0, 10, 200, 20), &window);
    dots->setNumberOfPages(3);
    dots->setCurrentPage(c.startPage);
    dots->setEnabled(c.enabled);
    int changes = 0;
    dots->addTarget(nullptr, ControlEventValueChanged, [&](Control &) { ++changes; });
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(dots);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->actionInterface(), nullptr);
    reader->actionInterface()->doAction(c.clickRightOfCurrent ? QAccessibleActionInterface::increaseAction()
                                                              : QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(dots->currentPage(), c.expectedPage);
    EXPECT_EQ(changes, c.expectedChanges);

    ASSERT_NE(reader->valueInterface(), nullptr);
    reader->valueInterface()->setCurrentValue(1);
    EXPECT_EQ(dots->currentPage(), c.enabled ? 0 : c.startPage) << "values count pages from 1";
}

INSTANTIATE_TEST_SUITE_P(
    Views, PageDots,
    ::testing::Values(DotsCase{"DisabledIgnoresAClickForward", false, 1, true, 1, 0},
                      DotsCase{"DisabledIgnoresAClickBack", false, 1, false, 1, 0},
                      DotsCase{"EnabledStepsForward", true, 1, true, 2, 1},
                      DotsCase{"EnabledStepsBack", true, 1, false, 0, 1},
                      DotsCase{"EnabledStopsAtTheLastPage", true, 2, true, 2, 0}),
    [](const ::testing::TestParamInfo<DotsCase> &info) { return std::string(info.param.name); });

TEST(PageDotsReader, IsAControlNamedByWhichPageOfHowMany)
{
    PageControl dots(QRect(0, 0, 200, 20), nullptr);
    dots.setNumberOfPages(3);
    dots.setCurrentPage(1);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&dots);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Slider);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Page 2 of 3"));
    ASSERT_NE(reader->valueInterface(), nullptr);
    EXPECT_EQ(reader->valueInterface()->currentValue(), QVariant(2));
    EXPECT_EQ(reader->valueInterface()->minimumValue(), QVariant(1));
    EXPECT_EQ(reader->valueInterface()->maximumValue(), QVariant(3));

    dots.setAccessibleName(QStringLiteral("Photos"));
    dots.setCurrentPage(2);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Photos"));
    EXPECT_EQ(reader->text(QAccessible::Value), QStringLiteral("Page 3 of 3"));
}

TEST(PageDotsDrawing, TheCurrentDotInItsOwnTintAndTheCountKeepsThePageInRange)
{
    QWidget window;
    window.resize(200, 20);
    window.setStyleSheet(QStringLiteral("background: black"));
    auto *dots = new PageControl(QRect(0, 0, 200, 20), &window);
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    dots->setPageIndicatorTintColor(QColor(0, 0, 255));
    dots->setCurrentPageIndicatorTintColor(QColor(255, 0, 0));
    window.show();
    const QImage image = renderedWindow(window);
    EXPECT_DOUBLE_EQ(dots->dotCentre(1).x(), 100);
    EXPECT_DOUBLE_EQ(dots->dotCentre(2).x() - dots->dotCentre(1).x(), PageControl::kDotPitch);
    EXPECT_TRUE(colorNear(image.pixelColor(dots->dotCentre(1).toPoint()), QColor(255, 0, 0), 10));
    EXPECT_TRUE(colorNear(image.pixelColor(dots->dotCentre(0).toPoint()), QColor(0, 0, 255), 10));
    EXPECT_TRUE(colorNear(image.pixelColor(QPoint(100 + 8, 10)), QColor(0, 0, 0), 10)) << "gap between dots";

    dots->setNumberOfPages(1);
    EXPECT_EQ(dots->currentPage(), 0);
    dots->setCurrentPage(5);
    EXPECT_EQ(dots->currentPage(), 0);
}

struct CornerCase
{
    const char *name;
    unsigned corners;
    bool topLeft, topRight, bottomLeft, bottomRight; // rounded?
};

class CornerMasks : public ::testing::TestWithParam<CornerCase>
{
};

TEST_P(CornerMasks, CutOnlyTheChosenCornersAndFollowTheSize)
{
    const CornerCase &c = GetParam();
    QWidget window;
    window.resize(200, 100);
    window.setStyleSheet(QStringLiteral("QWidget#window { background: black }"));
    window.setObjectName(QStringLiteral("window"));
    auto *card = new ClickTarget(&window);
    card->setGeometry(10, 10, 100, 40);
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255));
    card->setPalette(palette);
    CornerMask::setRoundedCorners(card, c.corners, QSizeF(8, 8));
    window.show();

    const auto check = [&](const QRect &frame) {
        const QImage image = renderedWindow(window);
        const QPoint corners[] = {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()};
        const bool rounded[] = {c.topLeft, c.topRight, c.bottomLeft, c.bottomRight};
        for (int i = 0; i < 4; ++i) {
            const QColor expected = rounded[i] ? QColor(0, 0, 0) : QColor(255, 255, 255);
            EXPECT_TRUE(colorNear(image.pixelColor(corners[i]), expected, 10)) << "corner " << i;
            EXPECT_EQ(window.childAt(corners[i]) == card, !rounded[i]) << "clicks at corner " << i;
        }
        EXPECT_EQ(window.childAt(frame.center()), card);
        // Straight edges stay straight: just inside each edge, where a
        // corner's arc ends, the card is still there.
        const int r = 8 + 1;
        const QPoint inside[] = {
            frame.topLeft() + QPoint(1, r), frame.topLeft() + QPoint(r, 1),
            frame.topRight() + QPoint(-1, r), frame.topRight() + QPoint(-r, 1),
            frame.bottomLeft() + QPoint(1, -r), frame.bottomLeft() + QPoint(r, -1),
            frame.bottomRight() + QPoint(-1, -r), frame.bottomRight() + QPoint(-r, -1),
            QPoint(frame.left() + 1, frame.center().y()), QPoint(frame.right() - 1, frame.center().y()),
            QPoint(frame.center().x(), frame.top() + 1), QPoint(frame.center().x(), frame.bottom() - 1)};
        for (const QPoint &point : inside)
            EXPECT_EQ(window.childAt(point), card) << "inside at " << point.x() << "," << point.y();
    };
    check(card->geometry());
    card->resize(150, 60);
    check(card->geometry());
    EXPECT_EQ(CornerMask::corners(card), c.corners);

    CornerMask::remove(card);
    EXPECT_FALSE(CornerMask::hasMask(card));
    EXPECT_EQ(window.childAt(card->geometry().topLeft()), card) << "the whole frame again";
}

INSTANTIATE_TEST_SUITE_P(
    Views, CornerMasks,
    ::testing::Values(CornerCase{"TopTwo", RoundedCornerTopLeft | RoundedCornerTopRight, true, true, false, false},
                      CornerCase{"BottomTwo", RoundedCornerBottomLeft | RoundedCornerBottomRight, false, false, true,
                                 true},
                      CornerCase{"AllFour", RoundedCornerAll, true, true, true, true},
                      CornerCase{"OnlyBottomRight", RoundedCornerBottomRight, false, false, false, true}),
    [](const ::testing::TestParamInfo<CornerCase> &info) { return std::string(info.param.name); });

TEST(PassThroughCover, ClicksOutsideTheContentReachTheViewBelow)
{
    QWidget window;
    window.resize(200, 200);
    auto *below = new ClickTarget(&window);
    below->setGeometry(0, 0, 200, 200);
    auto *cover = new PassThroughCoverView(QRect(0, 0, 200, 120), &window);
    cover->setForwardView(below);
    auto *content = new ClickTarget();
    content->setGeometry(0, 0, 200, 60);
    cover->setContentView(content);
    window.show();

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(content->presses, 1);
    EXPECT_EQ(below->presses, 0);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 90));
    EXPECT_EQ(content->presses, 1) << "the cover's own area is not the content";
    EXPECT_EQ(below->presses, 1);
    EXPECT_FALSE(cover->pointInside(QPoint(50, 90)));

    // The content follows the list up by 40 points: the area moves with it.
    content->move(0, -40);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(below->presses, 2);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(content->presses, 2);
    EXPECT_TRUE(cover->pointInside(QPoint(50, 10)));

    content->hide();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(below->presses, 3) << "a cover without content lets everything through";
    EXPECT_EQ(cover->forwardView(), below);
}

} // namespace
