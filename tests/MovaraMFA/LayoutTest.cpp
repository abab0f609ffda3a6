/*
 * Checks the parts of the sign-in screen that need no web page: the layout values, the back button
 * styles, the translated strings, the error view and the navigation controller. The error view
 * gets most of the attention. Its geometry is worked out from a fixed 320 by 524 size, and its
 * text is compared by amount of ink with the same text drawn on one line, which shows whether
 * wrapping has cut letters off. The long-message test also saves a picture of the view for a
 * person to look at.
 */
#include "MovaraMFA/MovaraMFANavigationController.h"
#include "MovaraMFA/MovaraMFAStrings.h"
#include "MovaraMFA/MovaraWebAuthenticationErrorView.h"
#include "MovaraMFA/MovaraWebAuthenticationViewLayout.h"
#include "platform/web/WebEngineErrors.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace movaramfa;

namespace {

TEST(SignInLayout, DefaultsAndThemeColourReachNavigationBarAndProgressOnly)
{
    MovaraWebAuthenticationViewLayout layout;
    EXPECT_EQ(layout.statusBarStyle, 1);
    EXPECT_EQ(layout.themeColor(), QColor(0, 122, 255));
    EXPECT_FALSE(layout.navigationBarLayout->isHidden);
    EXPECT_EQ(layout.navigationBarLayout->backButtonType, MovaraMFABackButtonStyle::cancel);
    EXPECT_FALSE(layout.navigationBarLayout->refreshButtonHidden);
    EXPECT_FALSE(layout.bottomBarLayout->isHidden);
    EXPECT_EQ(layout.progressLayout->color, QColor(0, 0, 255));

    // The colour is pushed into the navigation bar's and the progress bar's layouts during this
    // call; the bottom bar keeps its default blue.
    layout.setThemeColor(Qt::red);
    EXPECT_EQ(layout.navigationBarLayout->tintColor, QColor(Qt::red));
    EXPECT_EQ(layout.progressLayout->color, QColor(Qt::red));
    EXPECT_EQ(layout.bottomBarLayout->tintColor, QColor(0, 122, 255));

    // A sub-layout put in afterwards keeps its own tint.
    layout.navigationBarLayout = std::make_shared<MovaraWebAuthenticationViewNavigationBarLayout>();
    // The new object has its default tint although the theme is red by now: the colour is not
    // applied again when a sub-layout is replaced.
    EXPECT_EQ(layout.navigationBarLayout->tintColor, QColor(0, 122, 255));
}

struct BackStyleCase
{
    const char *name;
    int rawValue;
    bool valid;
};

class BackStyles : public testing::TestWithParam<BackStyleCase>
{
};

TEST_P(BackStyles, AdmitOnlyCancelAndBack)
{
    // Just the presence of a value is compared; 0 and 1 are the accepted numbers, with 2 and -1 as
    // their nearest neighbours outside.
    EXPECT_EQ(movaraMFABackButtonStyleFromRawValue(GetParam().rawValue).has_value(), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Styles, BackStyles,
                         testing::Values(BackStyleCase{"Cancel", 0, true}, BackStyleCase{"Back", 1, true},
                                         BackStyleCase{"Two", 2, false}, BackStyleCase{"Negative", -1, false}),
                         [](const testing::TestParamInfo<BackStyleCase> &info) { return std::string(info.param.name); });

TEST(SignInStrings, EnglishHasBackAndUnknownLocalesHaveNothing)
{
    const auto english = loadMovaraMFAStrings(QStringLiteral("en_US"));
    ASSERT_TRUE(english);
    EXPECT_EQ(english->value(QStringLiteral("back")), QStringLiteral("Back"));
    // An unknown or empty locale gives no table at all, with no fall-back to English, so a caller
    // has to test the result before using it.
    EXPECT_FALSE(loadMovaraMFAStrings(QStringLiteral("xx_YY")));
    EXPECT_FALSE(loadMovaraMFAStrings(QString()));
}

class RecordingRefresh : public MovaraWebAuthenticationErrorViewDelegate
{
public:
    // Counts the calls, so that a test can tell one refresh from none or several.
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

TEST(SignInErrorView, CentresTheGlyphAndWrapsTheMessageAboveIt)
{
    MovaraWebAuthenticationErrorView view;
    view.errorMessageLabel()->setText(
        QStringLiteral("The sign-on page could not be loaded because the connection to the server was lost "
                       "while the page was on its way."));
    view.resize(320, 524);
    // Showing the view delivers the pending resize and lays out its children, so the geometry is
    // read only after this.
    view.show();
    const QRect button = view.refreshButton()->geometry();
    // A 50 by 50 button centred in 320 by 524: (320 - 50) / 2 = 135 and (524 - 50) / 2 = 237.
    EXPECT_EQ(button, QRect(135, 237, 50, 50));
    const QRect label = view.errorMessageLabel()->geometry();
    EXPECT_EQ(label.left(), 50);
    // QRect::right() is the last column inside, hence the -1: the label spans columns 50 to 269
    // and is 220 wide.
    EXPECT_EQ(label.right(), 320 - 50 - 1);
    // The label ends 50 pixels above the button: the first row below it is 237 - 50 = 187.
    EXPECT_EQ(label.bottom() + 1, button.top() - 50);
    // In whole pixels, more than three line heights less one means at least three full lines.
    EXPECT_GT(label.height(), 3 * view.errorMessageLabel()->fontMetrics().height() - 1) << "the message wraps";
    EXPECT_EQ(view.refreshButton()->text(), QString(QChar(0xE972)));
    // Plain text keeps a message that contains markup from being rendered as rich text.
    EXPECT_EQ(view.errorMessageLabel()->textFormat(), Qt::PlainText);
}

// Dark pixels: the letters drawn.
int inkOf(const QImage &image)
{
    // Lightness runs from 0 to 255; the limit of 160 also counts the darker grey pixels at the
    // edges of smoothed letters.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y).lightness() < 160 ? 1 : 0;
    return ink;
}

// The longest failure the engine's codes come to, in the platform's words
// as the web view hands it on: every word whole on its line and every
// letter drawn.
TEST(SignInErrorView, WrapsTheLongestEngineFailureAndDrawsEveryLetter)
{
    const platform::Error engine = platform::Error::make(QStringLiteral("connection"), -107,
                                                         QStringLiteral("net::ERR_SSL_PROTOCOL_ERROR"));
    const QString message = platform::web::describedEngineError(engine).description;
    // The engine's own text, net::ERR_SSL_PROTOCOL_ERROR, must not reach the user; the rest of the
    // test relies on this exact sentence being long enough to wrap.
    ASSERT_EQ(message, QStringLiteral("A TLS error has occurred and a secure connection to the server cannot be made."));
    MovaraWebAuthenticationErrorView view;
    QLabel *label = view.errorMessageLabel();
    label->setText(message);
    view.resize(320, 524);
    view.show();
    const QFontMetrics metrics = label->fontMetrics();
    EXPECT_EQ(label->geometry().left(), 50);
    EXPECT_EQ(label->geometry().right(), 320 - 50 - 1);
    for (const QString &word : message.split(u' '))
        EXPECT_LE(metrics.horizontalAdvance(word), label->width()) << qPrintable(word) << " is split";
    EXPECT_GE(label->height(), 3 * metrics.height()) << "the message goes on over lines of its own";

    // The same text drawn on one line of a canvas wide enough for it.
    QImage whole(metrics.horizontalAdvance(message) + 20, metrics.height() + 10, QImage::Format_ARGB32);
    whole.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&whole);
        painter.setFont(label->font());
        painter.setPen(Qt::black);
        // drawText takes the baseline, not the top, so the ascent is added to the upper margin of
        // 5.
        painter.drawText(10, 5 + metrics.ascent(), message);
    }
    const QImage shot = view.grab().toImage();
    const QString dir = QStringLiteral(KOVA_SIGNIN_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    shot.save(dir + QStringLiteral("/error-view-long-message.png"));
    // The label is grabbed alone, since the refresh glyph in the full picture would add ink of its
    // own.
    const QImage drawn = label->grab().toImage();
    // Line breaks move letters but take no ink away, so the ratio should be near 1. With 1000 dark
    // pixels in the reference, 900 or fewer in the label fail. The cast keeps this from being a
    // whole-number division.
    const double shown = double(inkOf(drawn)) / inkOf(whole);
    EXPECT_GT(shown, 0.9) << "letters are cut off at the edges";
    EXPECT_LT(shown, 1.1);
}

TEST(SignInErrorView, GlyphTapReachesTheDelegateOnlyWhileItLives)
{
    MovaraWebAuthenticationErrorView view;
    auto delegate = std::make_shared<RecordingRefresh>();
    view.setDelegate(delegate);
    view.refreshButton()->click();
    EXPECT_EQ(delegate->refreshes, 1);
    // The test held the last owning pointer, so this destroys the delegate; the view must not have
    // kept it alive or call it afterwards.
    delegate.reset();
    view.refreshButton()->click(); // the screen is gone: nothing happens
}

TEST(SignInNavigationController, AsksForTheStyleItWasMadeWith)
{
    // The first argument is the style and must come back unchanged, for 1 as well as for 0.
    MovaraMFANavigationController light(1, std::make_shared<platform::ui::ViewController>());
    MovaraMFANavigationController dark(0, std::make_shared<platform::ui::ViewController>());
    EXPECT_EQ(light.preferredStatusBarStyle(), 1);
    EXPECT_EQ(dark.preferredStatusBarStyle(), 0);
}

} // namespace
