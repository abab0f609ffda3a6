/*
 * Exercises the shell's helpers for fonts, buttons, navigation bars and back buttons through the
 * state they leave on platform objects. Font tests compare the returned QFont or attribute map,
 * button tests read back style and background, and the navigation tests press the installed item
 * and see which screen is on top. The trainer manager and the global bar appearance are shared by
 * the whole process, so the tests that change them put them back before they end.
 */
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/FontGlobal.h"
#include "app/screenkit/shell/NavigationBarAppearance.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "platform/text/TextAttributes.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/Button.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using platform::ui::Button;
using platform::ui::ControlStateNormal;

namespace {

// The name is both the weight string passed in and the suffix of the generated test's name, so it
// must be unique and made of letters, digits or underscores.
struct WeightCase
{
    const char *name;
    QFont::Weight weight;
};

class SystemFontOfTypeTest : public testing::TestWithParam<WeightCase>
{
};

TEST_P(SystemFontOfTypeTest, NamedWeightsAndRegularForTheRest)
{
    const QFont font = FontGlobal::systemFontOfType(QString::fromLatin1(GetParam().name), 17);
    EXPECT_EQ(font.weight(), GetParam().weight);
    EXPECT_EQ(font.pixelSize(), 17);
}

// The last two cases fix the fallback: a weight that isn't recognised gives Normal, and matching
// is case-sensitive, so "bold" is not "Bold".
INSTANTIATE_TEST_SUITE_P(FontGlobal, SystemFontOfTypeTest,
                         testing::Values(WeightCase{"Light", QFont::Light}, WeightCase{"Medium", QFont::Medium},
                                         WeightCase{"Bold", QFont::Bold}, WeightCase{"Semibold", QFont::DemiBold},
                                         WeightCase{"Heavy", QFont::Normal}, WeightCase{"bold", QFont::Normal}),
                         [](const testing::TestParamInfo<WeightCase> &info) { return info.param.name; });

TEST(FontGlobal, AttributeDictionaryDefaultsAndCallerEntries)
{
    // Each argument here is the empty form of its kind: no weight name, an invalid colour, size 0
    // and a null user id. They turn into Normal, black, 12 pixels and -1.
    QVariantMap attributes = FontGlobal::attributeDictionaryWithFontWeight(QString(), QColor(), 0, false, QVariant());
    EXPECT_EQ(attributes.value(platform::ui::TextAttribute::Font).value<QFont>().pixelSize(), 12);
    EXPECT_EQ(attributes.value(platform::ui::TextAttribute::Font).value<QFont>().weight(), QFont::Normal);
    EXPECT_EQ(attributes.value(platform::ui::TextAttribute::ForegroundColor).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(attributes.value(QStringLiteral("Tappable")), QVariant(false));
    EXPECT_EQ(attributes.value(QStringLiteral("userId")).toInt(), -1);
    attributes.insert(QStringLiteral("author"), QStringLiteral("someone"));
    // Four default entries plus the caller's author make five, so an extra or lost default shows
    // up here.
    EXPECT_EQ(attributes.size(), 5);

    const QVariantMap tappable =
        FontGlobal::attributeDictionaryWithFontWeight(QStringLiteral("Bold"), Qt::red, 14, true, qint64(77));
    EXPECT_EQ(tappable.value(platform::ui::TextAttribute::Font).value<QFont>().weight(), QFont::Bold);
    EXPECT_EQ(tappable.value(QStringLiteral("Tappable")), QVariant(true));
    EXPECT_EQ(tappable.value(QStringLiteral("userId")).toLongLong(), 77);
}

TEST(ButtonBadge, RoundedCornerUsesTheHeightOfThatMoment)
{
    Button button;
    // The radius is half the height when the call is made, 40 / 2 = 20. Growing to 60 afterwards
    // leaves it at 20, so a caller has to set it again after layout.
    button.resize(100, 40);
    ButtonBadge::setRoundedCorner(&button, true);
    EXPECT_EQ(button.viewStyle().cornerRadius, 20);
    EXPECT_TRUE(button.viewStyle().clipsToBounds);
    button.resize(100, 60);
    EXPECT_EQ(button.viewStyle().cornerRadius, 20) << "not re-read after layout";
    ButtonBadge::setRoundedCorner(&button, false);
    EXPECT_EQ(button.viewStyle().cornerRadius, 0);
    EXPECT_FALSE(button.viewStyle().clipsToBounds);
}

TEST(ButtonBadge, TrainerButtonTakesTheCurrentTrainersColours)
{
    kova::test::resetAppData();
    TrainerManager::sharedManager().setCurrentTrainerType(2);
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    Button button;
    // The size has to be set before the set-up call, which takes the background's 80 x 30 and the
    // radius 30 / 2 = 15 from it.
    button.resize(80, 30);
    ButtonBadge::setupButtonForCurrentTrainer(&button);
    const platform::ui::Image background = button.backgroundImageForState(ControlStateNormal);
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(background.size(), QSizeF(80, 30));
    EXPECT_EQ(background.bitmap().pixelColor(40, 15), trainer->highlightColor());
    EXPECT_EQ(button.titleColorForState(ControlStateNormal), trainer->textColor());
    EXPECT_EQ(button.viewStyle().cornerRadius, 15);
    // The manager is a singleton; without this the chosen trainer would carry over into later
    // tests.
    TrainerManager::sharedManager().reset();
}

TEST(NavigationBarAppearance, TranslucentDropsBackgroundAndHairlineOfTheGlobalLook)
{
    // Kept so that the last line can restore it. The checks in between are EXPECTs, which carry on
    // after a failure, so the restore is still reached.
    const auto saved = platform::ui::NavigationBar::globalStandardAppearance();
    auto global = saved;
    global.backgroundColor = Qt::darkRed;
    global.titleColor = Qt::white;
    platform::ui::NavigationBar::setGlobalStandardAppearance(global);

    platform::ui::NavigationBar bar;
    NavigationBarAppearance::setTranslucentAppearance(&bar);
    EXPECT_EQ(bar.standardAppearance().backgroundColor.alpha(), 0);
    EXPECT_EQ(bar.standardAppearance().shadowColor.alpha(), 0);
    EXPECT_EQ(bar.standardAppearance().titleColor, QColor(Qt::white)) << "the rest of the global look stays";
    EXPECT_EQ(bar.scrollEdgeAppearance().backgroundColor.alpha(), 0);

    // Going back to the default brings the dark red of the global look back, so the translucent
    // setting changed this bar and not the shared appearance.
    NavigationBarAppearance::setDefaultAppearance(&bar);
    EXPECT_EQ(bar.standardAppearance().backgroundColor, QColor(Qt::darkRed));
    platform::ui::NavigationBar::setGlobalStandardAppearance(saved);
}

class PlainScreen : public platform::ui::ViewController
{
};

// Implementing LeftBarButtonItemHandler is what changes the back button: the press is counted here
// and the screen stays, where PlainScreen is popped.
class GuardedScreen : public platform::ui::ViewController, public LeftBarButtonItemHandler
{
public:
    void didClickLeftBarButtonItem() override { ++clicks; }
    int clicks = 0;
};

TEST(ViewControllerUI, CustomBackButtonPopsUnlessTheScreenHandlesIt)
{
    auto root = std::make_shared<PlainScreen>();
    auto nav = std::make_shared<platform::ui::NavigationController>(root);
    auto plain = std::make_shared<PlainScreen>();
    // Pushed without animation, so the stack is settled before the button is configured and
    // pressed. The local shared_ptr also keeps the screen alive after it is popped.
    nav->pushViewController(plain, false);
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(plain.get());
    ASSERT_TRUE(plain->navigationItem().leftBarButtonItem());
    plain->navigationItem().leftBarButtonItem()->trigger();
    EXPECT_EQ(nav->topViewController(), root.get());

    auto guarded = std::make_shared<GuardedScreen>();
    nav->pushViewController(guarded, false);
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(guarded.get());
    guarded->navigationItem().leftBarButtonItem()->trigger();
    EXPECT_EQ(guarded->clicks, 1);
    // The handler replaces the pop entirely; a screen that wants to leave after its own work must
    // pop itself.
    EXPECT_EQ(nav->topViewController(), guarded.get());
    // The popped screen is let go once the event loop turns; turn it here
    // rather than leave it to the application's shutdown.
    QCoreApplication::sendPostedEvents();
}

} // namespace
