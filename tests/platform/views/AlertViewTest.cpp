/*
 * Checks alerts and action sheets in three ways: by the calls their delegate gets, by the widget
 * and window state, and by the pixels on the screen. A recording delegate turns the calls into
 * short strings, so one comparison covers button index and order alike. The screen tests show a
 * plain page, put an alert or sheet over it and measure lightness at chosen points. Dismissed
 * alerts and sheets are freed by deferred deletion, so the tests deliver those events themselves.
 */
#include "platform/views/ActionSheet.h"
#include "platform/views/KeyboardControl.h"
#include "tests/support/PressAtPlace.h"
#include "platform/views/AlertView.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace platform::ui;

namespace {

// Writes down every call as "event:index", and the text field's text at
// did-dismiss.
struct RecordingDelegate : AlertViewDelegate, ActionSheetDelegate
{
    std::vector<std::string> calls;
    QString textAtDismiss;

    void alertViewClickedButtonAtIndex(AlertView &, int i) override { calls.push_back("clicked:" + std::to_string(i)); }
    void alertViewWillDismissWithButtonIndex(AlertView &, int i) override { calls.push_back("will:" + std::to_string(i)); }
    // Reads the field during the call, so the alert and its text field must still exist when
    // did-dismiss is sent.
    void alertViewDidDismissWithButtonIndex(AlertView &alert, int i) override
    {
        calls.push_back("did:" + std::to_string(i));
        if (QLineEdit *field = alert.textFieldAtIndex(0))
            textAtDismiss = field->text();
    }
    // For sheets just the click and the did-dismiss are written down, so their lists have two
    // entries where those of alerts have three.
    void actionSheetClickedButtonAtIndex(ActionSheet &, int i) override { calls.push_back("clicked:" + std::to_string(i)); }
    void actionSheetDidDismissWithButtonIndex(ActionSheet &, int i) override { calls.push_back("did:" + std::to_string(i)); }
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class AlertViewTest : public testing::Test
{
protected:
    // The list of visible alerts is shared by the whole process: an alert left open by one test
    // would be counted by the next.
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        flushDeletes();
    }

    // Outlives TearDown, so the alerts still open there are deleted before the delegate they point
    // to.
    RecordingDelegate delegate;
};

using Calls = std::vector<std::string>;

TEST_F(AlertViewTest, TappedButtonAnswersTheDelegateWithItsIndexThenGoesAway)
{
    auto *alert = new AlertView(QStringLiteral("Title"), QStringLiteral("Message"), &delegate,
                                QStringLiteral("Not Now"), {QStringLiteral("Settings"), QStringLiteral("More")});
    // Buttons count from the cancel button: Not Now 0, Settings 1, More 2, and the one added later
    // 3.
    const int added = alert->addButtonWithTitle(QStringLiteral("Added"));
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), QStringLiteral("More"));
    alert->show();
    ASSERT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{alert});

    // Turns null by itself once the alert is destroyed, so the test can ask without touching freed
    // memory.
    QPointer<AlertView> watch(alert);
    // All three calls must have come by the time the click returns, as no events are processed
    // before the check.
    QTest::mouseClick(alert->buttonAtIndex(2), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, (Calls{"clicked:2", "will:2", "did:2"}));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // Until this point the dismissed alert is hidden but still alive; its deletion is only posted.
    flushDeletes();
    EXPECT_TRUE(watch.isNull()) << "the alert frees itself after dismissal";
}

TEST_F(AlertViewTest, ProgrammaticDismissSkipsTheClickAndEscapeMeansCancel)
{
    auto *alert = new AlertView(QStringLiteral("T"), QString(), &delegate, QStringLiteral("Cancel"),
                                {QStringLiteral("OK")});
    alert->show();
    // A dismissal from code is no tap, so the list starts with "will" and has no "clicked".
    alert->dismissWithClickedButtonIndex(1);
    alert->dismissWithClickedButtonIndex(0); // already dismissed: nothing more
    EXPECT_EQ(delegate.calls, (Calls{"will:1", "did:1"}));

    delegate.calls.clear();
    auto *second = new AlertView(QStringLiteral("T"), QString(), &delegate, QStringLiteral("Cancel"), {});
    second->show();
    // Escape counts as a tap on the cancel button, so here the click is reported too, with index
    // 0.
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(delegate.calls, (Calls{"clicked:0", "will:0", "did:0"}));

    delegate.calls.clear();
    // Without a cancel button Escape has no index to report. This alert stays open, and TearDown
    // deletes it.
    auto *noCancel = new AlertView(QStringLiteral("T"), QString(), &delegate, QString(), {QStringLiteral("OK")});
    noCancel->show();
    QTest::keyClick(noCancel, Qt::Key_Escape);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_TRUE(noCancel->isVisible()) << "only its buttons close an alert without cancel";
}

TEST_F(AlertViewTest, TextInputAlertHandsBackTheTypedText)
{
    auto *alert = new AlertView(QStringLiteral("Name"), QString(), &delegate, QStringLiteral("Cancel"),
                                {QStringLiteral("OK")});
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr) << "the default style has no field";
    // The field comes with the style, and is there before the alert is shown.
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    alert->show();
    // Typed characters that look like markup must come back unchanged.
    QTest::keyClicks(alert->textFieldAtIndex(0), QStringLiteral("Ada <i>L</i>"));
    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    EXPECT_EQ(delegate.textAtDismiss, QStringLiteral("Ada <i>L</i>"));

    // The same alert data given as one spec, with no delegate.
    auto *secure = new AlertView(AlertSpec{QStringLiteral("PIN"), {}, nullptr, QStringLiteral("OK"), {},
                                           AlertViewStyle::SecureTextInput});
    EXPECT_EQ(secure->textFieldAtIndex(0)->echoMode(), QLineEdit::Password);
    // It was never shown, so no dismissal will free it.
    delete secure;
}

TEST_F(AlertViewTest, TextsWithMarkupAreShownLiterally)
{
    auto *alert = new AlertView(QStringLiteral("<b>x</b>"), QStringLiteral("<a href='y'>tap</a>"), nullptr,
                                QStringLiteral("Tom & Jerry"), {});
    alert->show();
    // The labels are found by object name, so renaming them in AlertView breaks this test.
    auto *title = alert->findChild<QLabel *>(QStringLiteral("title"));
    auto *message = alert->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_TRUE(title && message);
    for (QLabel *label : {title, message}) {
        // QLabel's default format guesses from the text and would draw the <b> as bold; plain text
        // has to be set explicitly.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(label->openExternalLinks());
    }
    EXPECT_EQ(title->text(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(alert->title(), QStringLiteral("<b>x</b>"));
    // A single "&" would be eaten as a keyboard mnemonic.
    EXPECT_EQ(alert->buttonAtIndex(0)->text(), QStringLiteral("Tom && Jerry"));
    // The title is handed back as it was given: the doubled "&" belongs to the button's text
    // alone.
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("Tom & Jerry"));
}

TEST_F(AlertViewTest, AlertAskedForFromAnotherThreadIsBuiltOnTheMainThread)
{
    const AlertSpec spec{QStringLiteral("Network Problem"), QStringLiteral("Cannot sync."), &delegate,
                         QStringLiteral("OK"), {}};
    QThread *builtOn = nullptr;
    // The callback runs later, on the main thread, and writes to `builtOn` by reference; that is
    // sound because this test waits for it in processEvents below.
    std::thread worker([&] {
        AlertView::showOnMainThread(spec, [&](AlertView &alert) { builtOn = QThread::currentThread(); (void)alert; });
    });
    // The main thread is blocked here, so the worker's call must return without waiting for it; a
    // blocking handover would hang the test.
    worker.join();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << "nothing is built off the main thread";

    // Delivers the posted request, and the alert is built during this call.
    QCoreApplication::processEvents();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = AlertView::visibleAlerts().first();
    EXPECT_EQ(builtOn, qApp->thread());
    EXPECT_EQ(alert->thread(), qApp->thread());
    EXPECT_EQ(alert->message(), QStringLiteral("Cannot sync."));

    // From the main thread it shows at once.
    AlertView::showOnMainThread(spec);
    EXPECT_EQ(AlertView::visibleAlerts().size(), 2);
}

// An alert asked for without a parent (every alert of the app's Global)
// shows over the app's window: on its own the desktop would place it, maybe
// far from the window or beneath it, while it keeps the window from input.
TEST_F(AlertViewTest, AlertWithoutParentShowsOverTheAppsWindow)
{
    QWidget window;
    window.setGeometry(40, 30, 320, 568);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    AlertView::showOnMainThread({QStringLiteral("Network Problem"), QStringLiteral("Cannot get Articles feed."),
                                 &delegate, QStringLiteral("OK"), {}});
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = AlertView::visibleAlerts().first();
    // The spec names no parent, so the alert has found the shown window by itself.
    EXPECT_EQ(alert->parentWidget(), &window);
    // Having a parent, it could also be a child drawn inside the window; it must be a window of
    // its own.
    EXPECT_TRUE(alert->isWindow());
    // Both rectangles are in desktop coordinates, as both widgets are top-level windows.
    EXPECT_TRUE(window.geometry().contains(alert->frameGeometry().center()))
        << alert->frameGeometry().center().x() << "," << alert->frameGeometry().center().y();
    delete alert;
}

// A white page as big as the phone's screen, at a place of its own on the
// desktop, shown.
struct WhiteWindow : QWidget
{
    WhiteWindow()
    {
        // Away from the desktop's origin, so that mixing up window and desktop coordinates shows
        // as a wrong place.
        setGeometry(40, 30, 320, 568);
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        show();
        // A window not yet exposed may have drawn nothing, and a screen image of it would be
        // worthless.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }
    // The alert's place in the window.
    QRect placeOf(const QWidget &alert) const { return {mapFromGlobal(alert.mapToGlobal(QPoint())), alert.size()}; }
};

int lightness(const QImage &shot, QPoint point)
{
    // Points are in the window's own units, the image in device pixels: with a ratio of 2, point
    // (10, 10) is read at (20, 20).
    const qreal scale = shot.devicePixelRatio();
    return shot.pixelColor(QPointF(point * scale).toPoint()).lightness();
}

// Points of the window around the alert, clear of it.
QList<QPoint> pointsAround(const QRect &box, const QRect &window)
{
    // Each coordinate lies halfway between the alert's edge and the window's. With the box from x
    // 40 to 279 in a window ending at 319, the columns are 20 and 299. This expects a window
    // rectangle that starts at 0, 0.
    const int left = box.left() / 2, right = (box.right() + window.right()) / 2;
    const int above = box.top() / 2, below = (box.bottom() + window.bottom()) / 2;
    return {{left, above}, {box.center().x(), above}, {right, above}, {left, box.center().y()},
            {right, box.center().y()}, {left, below}, {box.center().x(), below}, {right, below}};
}

// The program's alert as the screen shows it: in the middle of the window,
// the window behind it dimmed, its edge standing out from a white page; the
// window bright again once it is gone.
TEST_F(AlertViewTest, AlertShowsCentredOverItsDimmedWindowWithAVisibleEdge)
{
    WhiteWindow window;
    // Taken before the alert exists, as the measure for both the dimming and the return to full
    // brightness.
    const QImage before = kova::test::screenImage(window);

    AlertView::showOnMainThread({QStringLiteral("Network Problem"),
                                 QStringLiteral("Cannot get Articles feed. Please try again later."), &delegate,
                                 QStringLiteral("OK"), {}});
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = AlertView::visibleAlerts().first();
    const QRect box = window.placeOf(*alert);
    // A difference of up to 2 pixels leaves room for rounding when sizes are halved.
    EXPECT_LE(std::abs(box.center().x() - window.rect().center().x()), 2) << "alert at x " << box.left() << " to "
                                                                          << box.right();
    EXPECT_LE(std::abs(box.center().y() - window.rect().center().y()), 2) << "alert at y " << box.top() << " to "
                                                                          << box.bottom();
    // The sample points and the edge points below make sense only if the whole alert lies inside
    // the window.
    ASSERT_TRUE(window.rect().contains(box));

    const QImage shot = kova::test::saveScreenshot(
        window, QStringLiteral(KOVA_VIEWS_SCREENSHOT_DIR "/alert-over-white-page.png"));
    for (const QPoint point : pointsAround(box, window.rect())) {
        // On the white page the lightness has to fall from 255 to 191 or less, as 255 * 3 / 4 is
        // 191 in whole numbers.
        EXPECT_LE(lightness(shot, point), lightness(before, point) * 3 / 4)
            << "not dimmed at " << point.x() << "," << point.y();
    }
    // A point 6 pixels in from the right edge at mid-height: for a box from x 0 to 269 it is 134 +
    // 135 - 6 = 263. It gives the alert's own background near its edge.
    const int inside = lightness(shot, box.center() + QPoint(box.width() / 2 - 6, 0));
    // The middle of each side. QRect's right() and bottom() are the last pixels still inside the
    // box, so the edge is looked for in the alert, not beside it.
    for (const QPoint edge : {QPoint(box.left(), box.center().y()), QPoint(box.right(), box.center().y()),
                              QPoint(box.center().x(), box.top()), QPoint(box.center().x(), box.bottom())}) {
        EXPECT_LE(lightness(shot, edge), inside - 60) << "no edge at " << edge.x() << "," << edge.y();
    }

    // Closes the alert by a press at the button's place, so the check covers the way a user ends
    // the dimming.
    EXPECT_TRUE(kova::test::pressAtItsPlace(alert->buttonAtIndex(0)));
    const QImage after = kova::test::screenImage(window);
    for (const QPoint point : pointsAround(box, window.rect()))
        EXPECT_EQ(lightness(after, point), lightness(before, point)) << "still dimmed at " << point.x() << ","
                                                                     << point.y();
}

// A second alert over the first leaves the window dimmed once, and it stays
// dimmed until the last alert is gone; the alert follows its window.
TEST_F(AlertViewTest, WindowStaysDimmedOnceWhileAnyAlertShowsAndTheAlertFollowsIt)
{
    WhiteWindow window;
    // Far enough into the corner to be clear of the centred alerts, so it shows the page and its
    // dimming only.
    const QPoint corner(10, 10);
    AlertView::showOnMainThread({QStringLiteral("First"), QString(), &delegate, QStringLiteral("OK"), {}});
    const int onceDimmed = lightness(kova::test::screenImage(window), corner);
    AlertView::showOnMainThread({QStringLiteral("Second"), QString(), &delegate, QStringLiteral("OK"), {}});
    ASSERT_EQ(AlertView::visibleAlerts().size(), 2);
    // Exact equality: a second layer of dimming would make the corner darker than the first one
    // did.
    EXPECT_EQ(lightness(kova::test::screenImage(window), corner), onceDimmed);
    // White has lightness 255, so this makes sure that there was any dimming to compare.
    EXPECT_LT(onceDimmed, 255);

    AlertView *second = AlertView::visibleAlerts().last();
    // Moves and enlarges the window in one step, so the alert has to follow both its place and its
    // size.
    window.setGeometry(100, 60, 360, 640);
    QCoreApplication::processEvents();
    const QRect box = window.placeOf(*second);
    EXPECT_LE(std::abs(box.center().x() - window.rect().center().x()), 2) << "alert at x " << box.left();
    EXPECT_LE(std::abs(box.center().y() - window.rect().center().y()), 2) << "alert at y " << box.top();
    // The point (350, 630) lies outside the former 320 x 568, so it is dimmed only if the dimming
    // has grown with the window.
    EXPECT_EQ(lightness(kova::test::screenImage(window), QPoint(350, 630)), onceDimmed) << "the grown window";

    // Closed newest first: the dimming has to survive this one and go with the last.
    EXPECT_TRUE(kova::test::pressAtItsPlace(second->buttonAtIndex(0)));
    EXPECT_EQ(lightness(kova::test::screenImage(window), corner), onceDimmed) << "the first alert still shows";
    EXPECT_TRUE(kova::test::pressAtItsPlace(AlertView::visibleAlerts().first()->buttonAtIndex(0)));
    EXPECT_EQ(lightness(kova::test::screenImage(window), corner), 255);
}

// Under a window manager an alert is a dialog of the app's window: kept
// over it (transient for it), modal, and drawn all by itself, with no title
// bar and so no minimise, maximise or close button of the desktop's.
TEST_F(AlertViewTest, AnAlertIsAModalDialogOfTheWindowWithoutATitleBar)
{
    WhiteWindow window;
    AlertView::showOnMainThread({QStringLiteral("Network Problem"), QStringLiteral("Cannot get Articles feed."),
                                 &delegate, QStringLiteral("OK"), {}});
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->windowType(), Qt::Dialog);
    // Accepts modality for the window or for the whole application.
    EXPECT_NE(alert->windowModality(), Qt::NonModal);
    ASSERT_NE(alert->windowHandle(), nullptr);
    EXPECT_EQ(alert->windowHandle()->transientParent(), window.windowHandle());
    // Read from the native window's object, since these flags are what the window manager is
    // given.
    const Qt::WindowFlags flags = alert->windowHandle()->flags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint)) << "a title bar of the desktop's, flags " << std::hex
                                                          << flags.toInt();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST(ActionSheetTest, IndicesRunDestructiveOthersCancelAndTheDimmedAreaCancels)
{
    QWidget window;
    window.resize(320, 568);
    auto *inner = new QWidget(&window);
    inner->setGeometry(0, 100, 320, 100);
    window.show();
    RecordingDelegate delegate;

    auto *sheet = new ActionSheet(QStringLiteral("<b>Share</b>"), &delegate, QStringLiteral("Cancel"),
                                  QStringLiteral("Delete"), {QStringLiteral("Facebook")});
    // The added button goes in before Cancel: Delete 0, Facebook 1, Mail 2, which moves Cancel
    // from 2 to 3.
    EXPECT_EQ(sheet->addButtonWithTitle(QStringLiteral("Mail")), 2);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->numberOfButtons(), 3) << "the cancel button is counted apart, after the others";
    EXPECT_EQ(sheet->buttonTitleAtIndex(3), QStringLiteral("Cancel"));

    // The view given is only a strip 100 pixels high; the sheet still has to become a child of its
    // window and cover all of it.
    sheet->showInView(inner);
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->geometry(), window.rect());
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("title"))->textFormat(), Qt::PlainText);

    QTest::mouseClick(sheet->buttonAtIndex(2), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, (Calls{"clicked:2", "did:2"}));

    delegate.calls.clear();
    // Without a destructive button the others start at 0, so Cancel follows the single choice with
    // index 1.
    auto *second = new ActionSheet(QString(), &delegate, QStringLiteral("Cancel"), QString(),
                                   {QStringLiteral("One")});
    EXPECT_EQ(second->cancelButtonIndex(), 1);
    second->showInView(inner);
    // Sent to the sheet itself, above its buttons: a tap there is reported as a click on Cancel.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(160, 50)); // the dimmed top of the screen
    EXPECT_EQ(delegate.calls, (Calls{"clicked:1", "did:1"}));
    // Frees both sheets while the window and the delegate, which are locals, still exist.
    flushDeletes();
}

// The sheet's choices read as one block over the page, as the phone shows
// them: between its choices, and between them and Cancel, the dimmed page
// shows through no band tall enough for a row of text.
TEST(ActionSheetTest, ChoicesFormOneBlockWithOnlyANarrowGapBeforeCancel)
{
    QWidget window;
    window.setGeometry(40, 30, 320, 568);
    window.setAutoFillBackground(true);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black); // the page behind, at its darkest
    window.setPalette(black);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto *sheet = new ActionSheet(QStringLiteral("Share your run"), nullptr, QStringLiteral("Cancel"),
                                  QStringLiteral("Delete"), {QStringLiteral("Take Photo"),
                                                             QStringLiteral("Choose from Photos")});
    sheet->showInView(&window);
    const QImage shot =
        kova::test::saveScreenshot(window, QStringLiteral(KOVA_VIEWS_SCREENSHOT_DIR "/action-sheet.png"));
    // The scan runs from the top of the title to the last pixel row of Cancel, all in window
    // coordinates.
    const int top = sheet->findChild<QLabel *>(QStringLiteral("title"))->mapTo(&window, QPoint()).y();
    QPushButton *cancel = sheet->buttonAtIndex(sheet->cancelButtonIndex());
    const int bottom = cancel->mapTo(&window, QPoint(0, cancel->height() - 1)).y();
    // The sheet opens with the keys on Cancel (it offers to delete): the
    // dark outer line of its focus ring is no page showing through.
    const int cancelTop = cancel->mapTo(&window, QPoint()).y();
    // Matches the top rows of Cancel's focus ring, and only while Cancel has the focus.
    const auto ringRow = [&](int y) {
        return cancel->hasFocus() && y >= cancelTop && y < cancelTop + platform::ui::KeyboardControl::kFocusRingWidth;
    };
    int band = 0, tallest = 0;
    for (int y = top; y <= bottom; ++y) {
        // A skipped row neither lengthens the current band nor ends it.
        if (ringRow(y))
            continue;
        // Looks down the middle column of the 320 pixel wide window. Dark rows in sequence add up
        // and a light row starts again from 0: dark, dark, light, dark gives 1, 2, 0, 1, and the
        // tallest is 2.
        band = lightness(shot, QPoint(160, y)) < 100 ? band + 1 : 0;
        tallest = std::max(tallest, band);
    }
    EXPECT_LE(tallest, 8) << "the page shows through a band " << tallest << " px tall between " << top << " and "
                          << bottom;
    // This sheet has no delegate and is not pressed, so it is closed from code and its deletion
    // delivered while its window still exists.
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    flushDeletes();
}

} // namespace
