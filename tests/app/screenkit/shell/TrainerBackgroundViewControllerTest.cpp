#include "tests/app/screenkit/shell/ShellTestSupport.h"

#include "app/base/foundation/ReadableColor.h"
#include "app/screenkit/shell/ArtBehindText.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Screenshot.h"

#include <QLabel>

#include <cmath>

using kova::test::saveScreenshot;
using kova::test::ShellTest;
using platform::ui::Window;

namespace {

// A screen with one view of its own; it can hide the background in its
// view-did-load step as some screens do.
class SampleScreen : public KovaTrainerBackgroundViewController
{
public:
    explicit SampleScreen(bool hidesBackground = false) : m_hidesBackground(hidesBackground) {}
    QLabel *label = nullptr;

protected:
    void viewDidLoad() override
    {
        label = new QLabel(QStringLiteral("content"), view());
        if (m_hidesBackground)
            hideBgImageView();
    }

private:
    bool m_hidesBackground;
};

struct ScaleCase
{
    const char *name;
    QSize windowSize;
};

class TrainerBackgroundScaleTest : public ShellTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(TrainerBackgroundScaleTest, ScalesFollowTheViewAgainstTheDesignScreen)
{
    Window window;
    window.resize(GetParam().windowSize);
    auto screen = std::make_shared<SampleScreen>();
    window.setRootViewController(screen);
    window.show();

    const QSize size = GetParam().windowSize;
    EXPECT_DOUBLE_EQ(screen->rateWidth(), size.width() / 320.0);
    EXPECT_DOUBLE_EQ(screen->rateHeight(), size.height() / 568.0);

    // A later resize is picked up by the next layout pass.
    window.resize(size * 2);
    screen->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(screen->rateWidth(), size.width() * 2 / 320.0);
    EXPECT_DOUBLE_EQ(screen->rateHeight(), size.height() * 2 / 568.0);
}

INSTANTIATE_TEST_SUITE_P(Screens, TrainerBackgroundScaleTest,
                         ::testing::Values(ScaleCase{"DesignScreen", {320, 568}}, ScaleCase{"Phone375x667", {375, 667}}),
                         [](const auto &info) { return std::string(info.param.name); });

class TrainerBackgroundTest : public ShellTest
{
protected:
    std::shared_ptr<TrainerData> trainer(int type) { return TrainerManager::sharedManager().trainerWithType(type); }
};

TEST_F(TrainerBackgroundTest, ShowsTheCurrentTrainersImagesBehindEveryOtherView)
{
    Window window;
    window.resize(375, 667);
    auto screen = std::make_shared<SampleScreen>();
    window.setRootViewController(screen);
    window.show();

    auto *bottom = screen->bgImageView();
    auto *top = screen->topBgImageView();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(bottom->image().bitmap(), ArtBehindText::dimmedForWhiteText(trainer(0)->backgroundBottomImage()));
    EXPECT_EQ(top->image().bitmap(), ArtBehindText::dimmedForWhiteText(trainer(0)->backgroundTopImage()));
    EXPECT_FALSE(bottom->image().isNull()) << "the package ships the trainer backgrounds";
    EXPECT_EQ(bottom->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 375, 375));
    EXPECT_EQ(bottom->contentMode(), platform::ui::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_TRUE(top->isVisible());

    // Children are painted in list order: bottom first, then top, then the
    // screen's own views.
    const QObjectList children = screen->view()->children();
    EXPECT_EQ(children.indexOf(bottom), 0);
    EXPECT_EQ(children.indexOf(top), 1);
    EXPECT_GT(children.indexOf(screen->label), 1);
}

TEST_F(TrainerBackgroundTest, ATrainerChangeShowsOnTheNextAppearance)
{
    Window window;
    auto screen = std::make_shared<SampleScreen>();
    window.setRootViewController(screen);
    window.show();

    TrainerManager::sharedManager().setCurrentTrainerType(3);
    window.hide();
    window.show();

    EXPECT_EQ(screen->bgImageView()->image().bitmap(), ArtBehindText::dimmedForWhiteText(trainer(3)->backgroundBottomImage()));
    EXPECT_EQ(screen->topBgImageView()->image().bitmap(), ArtBehindText::dimmedForWhiteText(trainer(3)->backgroundTopImage()));
    EXPECT_NE(trainer(3)->backgroundTopImage(), trainer(0)->backgroundTopImage());
}

TEST_F(TrainerBackgroundTest, HidingInViewDidLoadKeepsTheTopImage)
{
    Window window;
    auto screen = std::make_shared<SampleScreen>(/*hidesBackground=*/true);
    window.setRootViewController(screen);
    window.show();

    EXPECT_TRUE(screen->bgImageView()->isHidden());
    EXPECT_FALSE(screen->topBgImageView()->isHidden());
    EXPECT_FALSE(screen->topBgImageView()->image().isNull());

    // Once both exist, hiding takes both away.
    screen->hideBgImageView();
    EXPECT_TRUE(screen->topBgImageView()->isHidden());
}

// How far row `y` differs from the row below it: the mean of every pixel's
// largest channel difference.
double rowStep(const QImage &image, int y)
{
    double sum = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor a = image.pixelColor(x, y);
        const QColor b = image.pixelColor(x, y + 1);
        sum += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())});
    }
    return sum / image.width();
}

struct SeamCase
{
    const char *name;
    int trainerType;
    int viewHeight; // a whole screen, or the part above the tab bar
};

class TrainerBackgroundSeamTest : public ShellTest, public ::testing::WithParamInterface<SeamCase>
{
};

// The top art is a square at the top of the full-height art: where it ends
// (one view width down) the two join without a line across the screen.
TEST_P(TrainerBackgroundSeamTest, TheTopArtJoinsTheLowerArtWithoutASeam)
{
    TrainerManager::sharedManager().setCurrentTrainerType(GetParam().trainerType);
    Window window;
    window.resize(320, GetParam().viewHeight);
    auto screen = std::make_shared<SampleScreen>();
    window.setRootViewController(screen);
    window.show();
    screen->label->hide();

    const QImage image = saveScreenshot(window, QStringLiteral(KOVA_SHELL_SCREENSHOT_DIR "/background-%1.png")
                                                    .arg(QString::fromLatin1(GetParam().name)));
    const int seam = image.width() - 1; // the top art's last row
    // The art's own gradient and circle edges change a row by a little;
    // a seam changes the whole row at once.
    double steadyRows = 0;
    for (int y = seam - 40; y < seam + 40; ++y)
        if (y != seam)
            steadyRows = std::max(steadyRows, rowStep(image, y));
    EXPECT_LE(rowStep(image, seam), std::max(3.0, steadyRows))
        << "rows " << seam << " and " << seam + 1 << " differ more than any two rows around them";
}

INSTANTIATE_TEST_SUITE_P(Trainers, TrainerBackgroundSeamTest,
                         ::testing::Values(SeamCase{"MaribelTab", 0, 519}, SeamCase{"MaribelFull", 0, 568},
                                           SeamCase{"PrancehornTab", 1, 519}, SeamCase{"GranittTab", 2, 519},
                                           SeamCase{"RotbertTab", 3, 519}, SeamCase{"TessalyFull", 4, 568}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

QImage artOf(const QColor &colour)
{
    QImage art(8, 8, QImage::Format_ARGB32);
    art.fill(colour);
    art.setPixelColor(0, 0, Qt::transparent); // a see-through corner
    return art;
}

// The art is dimmed by the least scrim on which white reads, and its
// see-through parts stay so.
TEST(ArtBehindText, DimsTheArtJustEnoughForWhiteText)
{
    const QImage dark = artOf(QColor(0, 49, 81));
    EXPECT_EQ(ArtBehindText::dimmedForWhiteText(dark), dark) << "white reads on it already";

    const QImage pale = ArtBehindText::dimmedForWhiteText(artOf(QColor(120, 200, 160)));
    const QColor shown = pale.pixelColor(4, 4);
    EXPECT_GE(ReadableColor::contrastRatio(Qt::white, shown), 5.0);
    const QColor lighter = QColor::fromRgbF(float(shown.redF() / 0.95), float(shown.greenF() / 0.95),
                                            float(shown.blueF() / 0.95));
    EXPECT_LT(ReadableColor::contrastRatio(Qt::white, lighter), 5.0) << "a lighter scrim would do";
    EXPECT_EQ(pale.pixelColor(0, 0).alpha(), 0);

    const QColor white = ArtBehindText::dimmedForWhiteText(artOf(Qt::white)).pixelColor(4, 4);
    EXPECT_NEAR(white.red(), 102, 2) << "white art keeps 40 % of its light";
}

// A highlight on the art keeps its colour where it reads there, and is
// paled towards white where it does not.
TEST(ArtBehindText, PalesAHighlightOnlyAsFarAsItMustToReadOnTheArt)
{
    EXPECT_EQ(ArtBehindText::readableOnArt(QColor(177, 250, 0), 3.5), QColor(177, 250, 0));
    const QColor pink = ArtBehindText::readableOnArt(QColor(255, 22, 227), 3.5);
    EXPECT_EQ(pink.red(), 255);
    EXPECT_GT(pink.green(), 22);
    EXPECT_LT(pink.green(), 255) << "still pink";
    const QColor grey = ArtBehindText::dimmedForWhiteText(artOf(Qt::white)).pixelColor(4, 4);
    EXPECT_GE(ReadableColor::contrastRatio(pink, grey), 3.5) << "on the lightest art under its scrim";
}

} // namespace
