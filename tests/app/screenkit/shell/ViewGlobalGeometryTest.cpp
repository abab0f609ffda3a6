/*
 * Exercises the view helpers on small widget trees: moving and measuring frames, finding the
 * owning screen or the focused field, adding lines, shaping corners, centring and removing
 * subviews, and picking a view out of a nib. Most tests build their own widgets on the stack and
 * compare exact geometry, so they don't depend on each other. The nib tests are the exception:
 * they go through a process-wide registry, where a builder must be registered before the look-up
 * and removed afterwards. Tests of deletion watch objects through QPointer and deliver deferred
 * deletions by hand, since no event loop is running.
 */
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "platform/ui/ViewController.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One setter call and the frame it must leave. Holding the call as a function lets a single test
// body run every setter.
struct FrameCase
{
    const char *name;
    std::function<void(QWidget *)> change;
    QRect expected;
};

class FrameSetterTest : public testing::TestWithParam<FrameCase>
{
};

// Every view starts at (10, 20) with size 30 x 40.
TEST_P(FrameSetterTest, ChangesOnlyTheNamedQuantity)
{
    QWidget view;
    view.setGeometry(10, 20, 30, 40);
    GetParam().change(&view);
    EXPECT_EQ(view.geometry(), GetParam().expected);
}

// Setting an edge or a centre moves the view and keeps its size: right 100 less width 30 gives x
// 70, bottom 100 less height 40 gives y 60, and centre 50 less half of 30 gives x 35. Negative
// sizes differ: width -1 leaves 30 in place, while height -1 is applied and ends as 0, the least a
// widget can have. The layer case puts the centre at (15, 20), so the origin becomes (0, 0).
INSTANTIATE_TEST_SUITE_P(
    ViewGlobal, FrameSetterTest,
    testing::Values(
        FrameCase{"SetX", [](QWidget *v) { ViewGlobal::setX(v, 5); }, QRect(5, 20, 30, 40)},
        FrameCase{"SetTop", [](QWidget *v) { ViewGlobal::setTop(v, 7); }, QRect(10, 7, 30, 40)},
        FrameCase{"SetRightMovesTheView", [](QWidget *v) { ViewGlobal::setRight(v, 100); }, QRect(70, 20, 30, 40)},
        FrameCase{"SetBottomMovesTheView", [](QWidget *v) { ViewGlobal::setBottom(v, 100); }, QRect(10, 60, 30, 40)},
        FrameCase{"SetCenterXKeepsY", [](QWidget *v) { ViewGlobal::setCenterX(v, 50); }, QRect(35, 20, 30, 40)},
        FrameCase{"SetCenterYKeepsX", [](QWidget *v) { ViewGlobal::setCenterY(v, 50); }, QRect(10, 30, 30, 40)},
        FrameCase{"NegativeWidthIgnored", [](QWidget *v) { ViewGlobal::setWidth(v, -1); }, QRect(10, 20, 30, 40)},
        FrameCase{"SetWidth", [](QWidget *v) { ViewGlobal::setWidth(v, 55); }, QRect(10, 20, 55, 40)},
        FrameCase{"NegativeHeightTaken", [](QWidget *v) { ViewGlobal::setHeight(v, -1); }, QRect(10, 20, 30, 0)},
        FrameCase{"SetSizeKeepsOrigin", [](QWidget *v) { ViewGlobal::setSize(v, QSizeF(8, 9)); },
                  QRect(10, 20, 8, 9)},
        FrameCase{"CorrectLayerPositionCentresAtHalfTheSize",
                  [](QWidget *v) { ViewGlobal::correctLayerPosition(v); }, QRect(0, 0, 30, 40)}),
    [](const testing::TestParamInfo<FrameCase> &info) { return info.param.name; });

TEST(ViewGlobalFrame, GettersReadEdgesAndCentre)
{
    QWidget view;
    view.setGeometry(10, 20, 30, 41);
    // The edge is x plus width, 10 + 30 = 40, whereas QRect::right() would say 39. The odd height
    // 41 puts the vertical centre at 20 + 20.5, so the getter must not round to whole pixels.
    EXPECT_EQ(ViewGlobal::right(&view), 40);
    EXPECT_EQ(ViewGlobal::bottom(&view), 61);
    EXPECT_EQ(ViewGlobal::centerX(&view), 25);
    EXPECT_EQ(ViewGlobal::centerY(&view), 40.5);
}

class SampleScreen : public platform::ui::ViewController
{
};

TEST(ViewGlobalLookup, ViewControllerWalksUpToTheScreenWhoseRootViewItIs)
{
    auto screen = std::make_shared<SampleScreen>();
    // Two levels below the root view, so the look-up has to climb through a widget that belongs to
    // no screen directly.
    auto *inner = new QWidget(new QWidget(screen->view()));
    EXPECT_EQ(ViewGlobal::viewController(screen->view()), screen.get());
    EXPECT_EQ(ViewGlobal::viewController(inner), screen.get());

    QWidget orphan;
    EXPECT_EQ(ViewGlobal::viewController(&orphan), nullptr);

    // A view handed to another parent no longer belongs to the screen.
    QWidget elsewhere;
    inner->setParent(&elsewhere);
    EXPECT_EQ(ViewGlobal::viewController(inner), nullptr);
}

TEST(ViewGlobalLookup, FindFirstResponderSearchesDepthFirst)
{
    QWidget root;
    auto *branch = new QWidget(&root);
    auto *field = new QLineEdit(branch);
    // A second field outside the branch, never focused, which the search must not return in place
    // of the focused one.
    new QLineEdit(&root);
    root.show();
    EXPECT_EQ(ViewGlobal::findFirstResponder(&root), nullptr);
    field->setFocus();
    EXPECT_EQ(ViewGlobal::findFirstResponder(&root), field);
    // The search includes the view it starts from, not just the views below it.
    EXPECT_EQ(ViewGlobal::findFirstResponder(field), field);
}

TEST(ViewGlobalLines, BottomLineIsTaggedFollowsTheWidthAndHides)
{
    QWidget view;
    view.setGeometry(0, 0, 200, 50);
    view.show();
    ViewGlobal::setBottomLineHide(&view, true); // no line yet: nothing happens

    QWidget *bottom = ViewGlobal::addBottomLineWithColor(&view, Qt::red);
    QWidget *top = ViewGlobal::addTopLineWithColor(&view, Qt::red);
    QWidget *right = ViewGlobal::addRightLineWithColor(&view, Qt::red);
    // Each line is one pixel thick and lies inside the view: the bottom one at 50 - 1 = 49, the
    // right one at 200 - 1 = 199.
    EXPECT_EQ(bottom->geometry(), QRect(0, 49, 200, 1));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 200, 1));
    EXPECT_EQ(right->geometry(), QRect(199, 0, 1, 50));
    EXPECT_EQ(platform::ui::ViewTag::tag(bottom), ViewGlobal::kBottomLineTag);

    view.resize(260, 80);
    // Lines stretch with the view but don't move with its edges. After growing to 260 x 80 the
    // bottom line is still at y 49, not 79, and the right one still at x 199, not 259.
    EXPECT_EQ(bottom->geometry(), QRect(0, 49, 260, 1)) << "flexible width, fixed position";
    EXPECT_EQ(right->geometry(), QRect(199, 0, 1, 80)) << "flexible height";

    ViewGlobal::setBottomLineHide(&view, true);
    EXPECT_TRUE(bottom->isHidden());
    EXPECT_FALSE(top->isHidden());
    ViewGlobal::setBottomLineHide(&view, false);
    EXPECT_FALSE(bottom->isHidden());
}

TEST(ViewGlobalShapes, CircleAndPlainLooksOnAPlatformView)
{
    platform::ui::View view(QRect(0, 0, 40, 40), nullptr);
    ViewGlobal::doCircleFrameWithBorderColor(&view, Qt::blue);
    // Half of the 40-pixel side, which turns the square into a circle.
    EXPECT_EQ(view.cornerRadius(), 20);
    EXPECT_TRUE(view.clipsToBounds());
    EXPECT_EQ(view.viewStyle().borderWidth, 0.5);
    EXPECT_EQ(view.viewStyle().borderColor, QColor(Qt::blue));

    ViewGlobal::doNotCircleFrame(&view);
    EXPECT_EQ(view.cornerRadius(), 0);
    EXPECT_EQ(view.viewStyle().borderWidth, 0);

    ViewGlobal::doCircleRadius(&view);
    // A small fixed-looking radius of 2.5 on the same 40-pixel view, where the circle frame gave
    // 20.
    EXPECT_EQ(view.cornerRadius(), 2.5);
}

TEST(ViewGlobalShapes, RoundedCornersMaskOnlyTheChosenCorners)
{
    QWidget view;
    view.setGeometry(0, 0, 60, 40);
    ViewGlobal::AddRoundedCorners(&view, 10, RectCornerTopLeft | RectCornerBottomRight);
    const QRegion mask = view.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    // This point and the next lie in the two corners that were not chosen. A radius of 10 there
    // would have cut them off, so they show that the mask leaves those corners square.
    EXPECT_TRUE(mask.contains(QPoint(58, 1)));
    EXPECT_TRUE(mask.contains(QPoint(1, 38)));
    EXPECT_FALSE(mask.contains(QPoint(59, 39)));
    EXPECT_TRUE(mask.contains(QPoint(30, 20)));
}

TEST(ViewGlobalStructure, CenterConstraintsKeepTheSubviewCentred)
{
    QWidget view;
    view.setGeometry(0, 0, 100, 100);
    auto *sub = new QWidget(&view);
    sub->resize(20, 30);
    ViewGlobal::addCenterConstraintsToSubview(&view, sub, false);
    // Half of the space left over: (100 - 20) / 2 = 40 and (100 - 30) / 2 = 35. After the resize
    // below it is (200 - 20) / 2 = 90 and (60 - 30) / 2 = 15.
    EXPECT_EQ(sub->pos(), QPoint(40, 35));
    view.show(); // hidden widgets hear of resizes only when shown
    view.resize(200, 60);
    EXPECT_EQ(sub->pos(), QPoint(90, 15));

    QWidget pinned;
    pinned.setGeometry(0, 0, 100, 100);
    auto *tall = new QWidget(&pinned);
    tall->resize(20, 30);
    ViewGlobal::addCenterConstraintsToSubview(&pinned, tall, true);
    EXPECT_EQ(pinned.height(), 30) << "pinned top and bottom at the subview's height";
    EXPECT_EQ(tall->pos(), QPoint(40, 0));
}

// A subview's own click handler may clear its superview: the subviews leave
// at once but are deleted only when the event loop turns, so the button that
// is still delivering its click, and the pointers a screen keeps to the
// others, stay valid until then.
TEST(ViewGlobalStructure, RemoveAllSubviewsDetachesAtOnceAndDeletesWhenTheLoopTurns)
{
    QWidget view;
    view.resize(100, 100);
    view.show();
    QPointer<QPushButton> button = new QPushButton(QStringLiteral("Clear"), &view);
    button->setGeometry(0, 0, 60, 30);
    button->show();
    QPointer<QWidget> kept = new QWidget(&view);
    // Its parent is the direct child, so it isn't detached itself and must be destroyed along with
    // that parent.
    QPointer<QWidget> grandchild = new QWidget(new QWidget(&view));
    int clicks = 0;
    // The handler runs inside mouseClick(), so the subviews are removed while the button is still
    // on the call stack.
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        ViewGlobal::removeAllSubviews(&view);
        EXPECT_FALSE(button.isNull()) << "the clicked button is deleted under its own click";
    });

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(view.findChildren<QWidget *>().isEmpty());
    for (const QPointer<QWidget> &removed : {QPointer<QWidget>(button), kept}) {
        ASSERT_FALSE(removed.isNull()) << "alive until the event loop turns";
        EXPECT_EQ(removed->parentWidget(), nullptr);
        // A widget without a parent is a top-level window in Qt, so a removed subview that stayed
        // visible would pop up by itself.
        EXPECT_TRUE(removed->isHidden()) << "not shown as a window of its own";
    }

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(grandchild.isNull());
}

// Registers a nib of three objects in a deliberate order: a plain QObject, a plain widget, then a
// platform view. The QPointers show afterwards which of them were freed.
class NibTest : public testing::Test
{
protected:
    void SetUp() override
    {
        NibRegistry::shared().registerNib(QStringLiteral("SampleNib"), [this](QObject *owner) {
            receivedOwner = owner;
            first = new QObject;
            second = new QWidget;
            third = new platform::ui::View;
            return QList<QObject *>{first.data(), second.data(), third.data()};
        });
    }
    // The registered builder captures this fixture, so it has to leave the shared registry before
    // the fixture is destroyed.
    void TearDown() override { NibRegistry::shared().unregisterNib(QStringLiteral("SampleNib")); }

    QObject *receivedOwner = nullptr;
    QPointer<QObject> first, second, third;
};

TEST_F(NibTest, FirstViewOfTheClassIsKeptAndTheRestReleased)
{
    QObject owner;
    std::unique_ptr<QWidget> view(
        ViewGlobal::firstViewFromNib(QStringLiteral("SampleNib"), &platform::ui::View::staticMetaObject, &owner));
    // The first object is no widget and the second is not of the requested class, so the third is
    // returned. The caller owns it, hence the unique_ptr.
    EXPECT_EQ(view.get(), third.data());
    EXPECT_EQ(receivedOwner, &owner);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(NibTest, AnyClassTakesTheFirstViewAndAMissingClassGivesNothing)
{
    std::unique_ptr<QWidget> any(ViewGlobal::firstViewFromNib(QStringLiteral("SampleNib"), nullptr, nullptr));
    // With no class given, the first widget wins; the plain QObject ahead of it in the list is
    // passed over.
    EXPECT_EQ(any.get(), second.data());

    EXPECT_EQ(ViewGlobal::firstViewFromNib(QStringLiteral("SampleNib"), &QLineEdit::staticMetaObject, nullptr),
              nullptr);
    // Each look-up runs the builder again and resets the fixture's pointers, so this checks the
    // view built for the failed QLineEdit search.
    EXPECT_TRUE(third.isNull()) << "nothing leaks when no view matches";
    EXPECT_EQ(ViewGlobal::firstViewFromNib(QStringLiteral("NoSuchNib"), nullptr, nullptr), nullptr);
}

} // namespace
