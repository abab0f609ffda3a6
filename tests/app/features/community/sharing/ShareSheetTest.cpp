/*
 * Checks the app's own share sheet, then the system share sheet and the view snapshots behind
 * SocialShareManager. ShareSheetScreen shows a DXShareView over the window and collects each
 * platform number its share block reports, so a test can tell no choice, one choice and a repeated
 * one apart. Window size and social session are set before the sheet is made, because its layout
 * and buttons depend on them. Later tests go through visible alert controllers, the clipboard and
 * a replaceable screen scale in place of the sheet.
 */
#include "tests/app/features/community/sharing/SharingTestSupport.h"

#include "app/services/Global.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/views/Button.h"
#include "platform/views/ViewLayer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kova::test {
namespace {

class ShareSheetScreen : public SharingTest
{
protected:
    // A list and not a single value, so a choice reported twice shows up as two entries.
    QList<unsigned> reported;

    // A new sheet over the window, shown as the owners show it.
    DXShareView *showSheet(std::optional<QList<unsigned>> types = std::nullopt)
    {
        // Without a list the sheet picks its own platforms. No test deletes the sheet: it goes by
        // itself after closing, so the returned pointer must not be used past that.
        auto *sheet = types ? new DXShareView(*types) : new DXShareView();
        sheet->setShareBlock([this](unsigned platform) { reported << platform; });
        DXShareModel model;
        model.thumbImage = picture({32, 32}, Qt::red);
        sheet->showShareViewWithDXShareModel(model, 2);
        settle();
        return sheet;
    }
    // The frames are relative to the panel that holds the buttons, not to the window.
    static QList<QRect> buttonFrames(DXShareView *sheet)
    {
        QList<QRect> frames;
        for (DXShareButton *button : sheet->buttonArray())
            frames << button->geometry();
        return frames;
    }
    static QStringList buttonTitles(DXShareView *sheet)
    {
        QStringList titles;
        for (DXShareButton *button : sheet->buttonArray())
            titles << button->currentTitle();
        return titles;
    }
};

struct SheetLayoutCase
{
    const char *name;
    int width;
    bool socialSession;
    // Empty means the default constructor is used, which is different from passing a list.
    std::optional<QList<unsigned>> types;
    QStringList titles;
    // The expected left edge of each button in order; its length also sets how many buttons are
    // expected.
    QList<int> buttonXs;
};

class ShareSheetLayout : public ShareSheetScreen, public ::testing::WithParamInterface<SheetLayoutCase>
{
};

// Buttons 150 points wide with equal gaps left, between and right, and a
// button alone on its row in the middle, Cancel across the panel below
// them; the social network only with a session, whatever list the owner
// gave.
TEST_P(ShareSheetLayout, PlatformsSitSideBySideWithEqualGaps)
{
    const SheetLayoutCase &c = GetParam();
    // Installed before the sheet is made, since the sheet takes its platforms from the session's
    // presence.
    if (c.socialSession)
        platform::ui::SocialSession::install(std::make_shared<FakeSocialSession>());
    window.resize(c.width, 667);
    settle();
    DXShareView *sheet = showSheet(c.types);
    ASSERT_EQ(shownSheet(), sheet);
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, c.width, 667));
    // The panel stands on the window's bottom edge: 667 - 144 puts its top at 523.
    EXPECT_EQ(sheet->bottomPopView()->geometry(), QRect(0, 667 - 144, c.width, 144));
    EXPECT_DOUBLE_EQ(platform::ui::ViewLayer::alpha(sheet->dimView()), 0.4);
    EXPECT_EQ(buttonTitles(sheet), c.titles);
    QList<QRect> expected;
    // Two buttons share a row: indexes 0 and 1 give 0 for i / 2 and sit at 0, while index 2 gives
    // 1 and sits at 100.
    for (int i = 0; i < c.buttonXs.size(); ++i)
        expected << QRect(c.buttonXs.at(i), (i / 2) * 100, 150, 100);
    EXPECT_EQ(buttonFrames(sheet), expected);
    for (DXShareButton *button : sheet->buttonArray()) {
        EXPECT_FALSE(button->currentImage().isNull()) << qPrintable(button->currentTitle());
        // The icon is centred across the button: (150 - 40) / 2 = 55.
        EXPECT_EQ(button->imageRectForContentRect(button->rect()), QRect(55, 15, 40, 40));
        EXPECT_EQ(button->titleRectForContentRect(button->rect()), QRect(0, 71, 150, 14));
    }
    ASSERT_NE(sheet->cancelButton(), nullptr);
    // 101 + 43 = 144, so Cancel ends exactly at the bottom of the panel.
    EXPECT_EQ(sheet->cancelButton()->geometry(), QRect(0, 101, c.width, 43));
}

// Two buttons at 375 leave 75 points for three gaps of 25, so they start at 25 and 25 + 150 + 25 =
// 200. One alone starts at (375 - 150) / 2 = 112.5, rounded to 113, or at (320 - 150) / 2 = 85.
// The last case also shows that a platform listed twice gets two buttons.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareSheetLayout,
    ::testing::Values(SheetLayoutCase{"WithSessionAt375",
                                      375,
                                      true,
                                      std::nullopt,
                                      {QStringLiteral("Community"), QStringLiteral("Facebook")},
                                      {25, 200}},
                      SheetLayoutCase{
                          "NoSessionCommunityAlone", 375, false, std::nullopt, {QStringLiteral("Community")}, {113}},
                      SheetLayoutCase{"NoSessionDropsAnAskedSocialTarget",
                                      375,
                                      false,
                                      QList<unsigned>{1, 2},
                                      {QStringLiteral("Community")},
                                      {113}},
                      SheetLayoutCase{"MailAloneAt320", 320, false, QList<unsigned>{4}, {QStringLiteral("Mail")}, {85}},
                      SheetLayoutCase{"ThirdOfThreeAlone",
                                      375,
                                      false,
                                      QList<unsigned>{1, 4, 1},
                                      {QStringLiteral("Community"), QStringLiteral("Mail"), QStringLiteral("Community")},
                                      {25, 200, 113}}),
    [](const auto &info) { return std::string(info.param.name); });

// This build has no social network: signed in to one only with a session.
TEST_F(ShareSheetScreen, SignedInToTheSocialNetworkOnlyWithASession)
{
    // Relies on no session being left over from an earlier test.
    EXPECT_FALSE(Global::isFacebookLoggedIn());
    platform::ui::SocialSession::install(std::make_shared<FakeSocialSession>());
    EXPECT_TRUE(Global::isFacebookLoggedIn());
}

// The owner hears of the choice once the sheet has gone, and only once.
TEST_F(ShareSheetScreen, TheChoiceIsReportedAfterTheSheetHasGone)
{
    platform::ui::SocialSession::install(std::make_shared<FakeSocialSession>());
    window.resize(375, 667);
    settle();
    DXShareView *sheet = showSheet();
    // Turns null when the sheet is destroyed, which the plain pointer could not show.
    QPointer<DXShareView> alive(sheet);
    DXShareButton *facebook = sheet->buttonArray().value(1);
    ASSERT_NE(facebook, nullptr);
    click(facebook);
    // The second click lands while the sheet is already closing and must not add a second report.
    click(facebook);
    // The clock is moved by hand: at 0.29 seconds the sheet must still be there, and at 0.29 +
    // 0.02 = 0.31 it must have gone, which pins the slide's length between the two.
    clock.clock.advance(0.29);
    QCoreApplication::processEvents();
    EXPECT_TRUE(reported.isEmpty()) << "not while the sheet slides away";
    EXPECT_EQ(shownSheet(), sheet);
    clock.clock.advance(0.02);
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, QList<unsigned>{2});
    EXPECT_EQ(shownSheet(), nullptr);
    settle();
    // Qt holds back deferred deletes during plain event processing at this level, so they are sent
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the sheet deletes itself";
    EXPECT_EQ(reported, QList<unsigned>{2});
}

// The dimmed area closes the sheet without a choice; the panel between the
// buttons does nothing.
TEST_F(ShareSheetScreen, TapsBesideTheButtons)
{
    window.resize(375, 667);
    settle();
    DXShareView *sheet = showSheet();
    // The panel starts at 523 and the lone button covers x 113 to 262, so x 300 is beside it; y
    // 620 is still above Cancel, which starts at 523 + 101 = 624.
    clickAt(sheet, QPoint(300, 620)); // the panel, right of the one button
    settle();
    EXPECT_EQ(shownSheet(), sheet);
    EXPECT_FALSE(sheet->isClosing());

    // y 200 is far above the panel's top at 523.
    clickAt(sheet, QPoint(180, 200)); // the dimmed screen
    settle();
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_TRUE(reported.isEmpty());
}

// Cancel and the Escape key close the sheet without a choice, as the
// dimmed area does.
TEST_F(ShareSheetScreen, CancelAndEscapeCloseWithoutAChoice)
{
    window.resize(375, 667);
    settle();
    DXShareView *sheet = showSheet();
    ASSERT_NE(sheet->cancelButton(), nullptr) << "the sheet offers Cancel";
    click(sheet->cancelButton());
    settle();
    EXPECT_EQ(shownSheet(), nullptr);

    showSheet();
    // Without this the check after Escape would pass even if no second sheet had opened.
    ASSERT_NE(shownSheet(), nullptr);
    // Sent to the native window and not to a widget, so Qt routes the key by focus as it does for
    // a real key press.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(shownSheet(), nullptr) << "Escape closes the sheet";
    EXPECT_TRUE(reported.isEmpty());
}

// Escape closes the sheet wherever the focus is, also on a control the
// sheet covers.
TEST_F(ShareSheetScreen, EscapeClosesTheSheetWithTheFocusBeneathIt)
{
    window.resize(375, 667);
    settle();
    auto *beneath = new platform::ui::Button(navigation->topViewController()->view());
    beneath->setTitle(QStringLiteral("Share"));
    beneath->setGeometry(20, 100, 120, 44);
    beneath->show();
    int presses = 0;
    QObject::connect(beneath, &QAbstractButton::clicked, [&presses] { ++presses; });
    showSheet();
    // Focus moves after the sheet is up, so anything the sheet did to the focus when it opened is
    // undone and the key starts from the covered button.
    beneath->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(beneath->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(shownSheet(), nullptr) << "Escape left the sheet up";
    EXPECT_TRUE(reported.isEmpty());
    // The key must close the sheet without also pressing the button that has the focus.
    EXPECT_EQ(presses, 0);
}

TEST_F(ShareSheetScreen, Screenshot)
{
    platform::ui::SocialSession::install(std::make_shared<FakeSocialSession>());
    // A light grey page under the sheet gives the dimming something to darken and differs from the
    // panel's white.
    auto *page = new QWidget(home->view());
    page->setGeometry(home->view()->rect());
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    page->setPalette(palette);
    page->show();
    DXShareView *sheet = showSheet();
    const QImage shot = saveShot(QStringLiteral("share-sheet.png"));
    const qreal scale = shot.width() / 320.0;
    const auto at = [&](int x, int y) { return shot.pixelColor(int(x * scale), int(y * scale)); };
    EXPECT_EQ(at(160, 470), QColor(Qt::white)) << "the panel";
    // Black at 0.4 over grey 240 leaves 240 * 0.6 = 144, below the limit, while an undimmed page
    // would stay at 240.
    EXPECT_LT(at(160, 200).lightness(), 160) << "the dimmed screen";
    // Button frames are relative to the panel, whose top is at 568 - 144 = 424 in this window, so
    // they are shifted to window positions.
    const QRect community = sheet->buttonArray().value(0)->geometry().translated(0, 424);
    // The icon covers 15 to 55 down the button, which makes 35 its middle.
    EXPECT_NE(at(community.center().x(), 424 + 35), QColor(Qt::white)) << "the icon is drawn";
    bool cancelDrawn = false;
    // Looks along the middle of Cancel's height, 101 + 43 / 2, and accepts any pixel that is not
    // white, because the exact place of a letter's stroke depends on the font.
    for (int x = 130; x < 190 && !cancelDrawn; ++x)
        cancelDrawn = at(x, 424 + 122) != QColor(Qt::white);
    EXPECT_TRUE(cancelDrawn) << "Cancel is drawn under the platforms";
}

// Without a social session the one button sits in the middle of the panel.
TEST_F(ShareSheetScreen, ScreenshotWithOneButton)
{
    DXShareView *sheet = showSheet();
    ASSERT_EQ(sheet->buttonArray().size(), 1);
    const QImage shot = saveShot(QStringLiteral("share-sheet-one-button.png"));
    const qreal scale = shot.width() / 320.0;
    const auto at = [&](int x, int y) { return shot.pixelColor(int(x * scale), int(y * scale)); };
    // At 320 wide the button starts at 85 and its icon at 85 + 55 = 140, so x 160 is the icon's
    // centre, while x 40 below lies left of the button.
    EXPECT_NE(at(160, 424 + 35), QColor(Qt::white)) << "the icon in the middle";
    EXPECT_EQ(at(40, 424 + 35), QColor(Qt::white)) << "nothing on the left";
}

// --- The system share sheet -------------------------------------------

struct OfferCase
{
    const char *name;
    QSize pixels;
    double scale;
    QSize offered; // pixels
    double offeredScale;
};

class SystemShareOffer : public ShareSheetScreen, public ::testing::WithParamInterface<OfferCase>
{
};

// Only a picture more than 700 pixels wide is redrawn, 700 / scale points
// wide at scale 1, its aspect kept.
TEST_P(SystemShareOffer, WidePicturesAreScaledDown)
{
    const OfferCase &c = GetParam();
    // Empties the clipboard, so a picture copied by an earlier case cannot pass for this one's.
    QGuiApplication::clipboard()->clear();
    // Stays empty until the handler runs, so a handler that was not called is told apart from any
    // result.
    std::optional<platform::ui::ShareSheetResult> result;
    SocialShareManager::systemShareImage(picture(c.pixels, Qt::blue, c.scale), QString(), home.get(),
                                         [&](const platform::ui::ShareSheetResult &r) { result = r; });
    const auto shown = platform::ui::AlertController::visibleControllers();
    ASSERT_EQ(shown.size(), 1);
    // Copy puts the offered picture on the clipboard, where its size and scale can be read back.
    ASSERT_TRUE(shown.first()->pressActionWithTitle(platform::ui::SystemShareSheet::kCopyTitle));
    settle();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->activityType, platform::ui::SystemShareSheet::kActivityCopy);
    const QImage offered = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(offered.size(), c.offered);
    EXPECT_DOUBLE_EQ(offered.devicePixelRatio(), c.offeredScale);
}

// 1125 at scale 3 becomes 700 / 3 = 233.33 wide, so 233, and 233.33 * 750 / 1125 = 155.56 high, so
// 156. Exactly 700 is not above the limit, and the narrow picture keeps its scale of 2 as well as
// its size.
INSTANTIATE_TEST_SUITE_P(Cases, SystemShareOffer,
                         ::testing::Values(OfferCase{"Wide1125At3", {1125, 750}, 3.0, {233, 156}, 1.0},
                                           OfferCase{"Exactly700At1", {700, 300}, 1.0, {700, 300}, 1.0},
                                           OfferCase{"Narrow600At2", {600, 400}, 2.0, {600, 400}, 2.0}),
                         [](const auto &info) { return std::string(info.param.name); });

// A text alone is offered alone, with Mail when a mail program is there;
// nothing to share shows nothing.
TEST_F(ShareSheetScreen, ATextIsOfferedWithMail)
{
    // Replaces the check for a mail program, so the result does not depend on the machine; the
    // empty function set further down takes the replacement away again.
    platform::mail::MailComposeViewController::setCanSendMailCheck([] { return true; });
    SocialShareManager::systemShareImage(QImage(), QStringLiteral("5K done"), home.get(), {});
    auto shown = platform::ui::AlertController::visibleControllers();
    ASSERT_EQ(shown.size(), 1);
    QStringList titles;
    for (const auto &action : shown.first()->actions())
        titles << action.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Copy"), QStringLiteral("Mail"), QStringLiteral("Cancel")}));
    // The first sheet has to be gone before the second call, or the closing check for no visible
    // sheet would find it.
    shown.first()->pressActionWithTitle(QStringLiteral("Cancel"));
    settle();
    platform::mail::MailComposeViewController::setCanSendMailCheck({});

    // Neither picture nor text is given, and the handler fails the test if it is called at all.
    SocialShareManager::systemShareImage(QImage(), QString(), home.get(), [](const auto &) { ADD_FAILURE(); });
    EXPECT_TRUE(platform::ui::AlertController::visibleControllers().isEmpty());
}

// The snapshot: the rectangle's size from the view's top left, at the
// screen's scale, or 1 when that reads 0.
TEST_F(ShareSheetScreen, SnapshotsTakeTheScreenScale)
{
    auto *view = new QWidget(home->view());
    view->setGeometry(0, 0, 100, 60);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::red);
    view->setPalette(palette);
    auto *right = new QWidget(view);
    // Covers the right half in blue, so a pixel's colour tells which part of the view was drawn.
    right->setGeometry(50, 0, 50, 60);
    right->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, Qt::blue);
    right->setPalette(palette);
    view->show();
    settle();

    SocialShareManager::setMainScreenScaleSource([] { return 0.0; });
    // The rectangle starts at x 50, inside the blue half, so the red pixel checked below can come
    // only from a drawing that begins at the view's left edge.
    const QImage flat = SocialShareManager::imageFromView(view, QRectF(50, 0, 40, 20));
    EXPECT_EQ(flat.size(), QSize(40, 20)) << "scale 1, origin not used";
    EXPECT_DOUBLE_EQ(flat.devicePixelRatio(), 1.0);
    EXPECT_EQ(flat.pixelColor(5, 5), QColor(Qt::red));

    SocialShareManager::setMainScreenScaleSource([] { return 3.0; });
    const QImage sharp = SocialShareManager::imageFromView(view, QRectF(0, 0, 100, 60));
    EXPECT_EQ(sharp.size(), QSize(300, 180));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 3.0);
    // Three pixels to a point put the colour border at pixel 150: pixel 20 is near point 7 in the
    // red half and pixel 280 near point 93 in the blue one.
    EXPECT_EQ(sharp.pixelColor(20, 90), QColor(Qt::red));
    EXPECT_EQ(sharp.pixelColor(280, 90), QColor(Qt::blue));
}

} // namespace
} // namespace kova::test
