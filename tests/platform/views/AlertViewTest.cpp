#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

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
    void alertViewDidDismissWithButtonIndex(AlertView &alert, int i) override
    {
        calls.push_back("did:" + std::to_string(i));
        if (QLineEdit *field = alert.textFieldAtIndex(0))
            textAtDismiss = field->text();
    }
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
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        flushDeletes();
    }

    RecordingDelegate delegate;
};

using Calls = std::vector<std::string>;

TEST_F(AlertViewTest, TappedButtonAnswersTheDelegateWithItsIndexThenGoesAway)
{
    auto *alert = new AlertView(QStringLiteral("Title"), QStringLiteral("Message"), &delegate,
                                QStringLiteral("Not Now"), {QStringLiteral("Settings"), QStringLiteral("More")});
    const int added = alert->addButtonWithTitle(QStringLiteral("Added"));
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), QStringLiteral("More"));
    alert->show();
    ASSERT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{alert});

    QPointer<AlertView> watch(alert);
    QTest::mouseClick(alert->buttonAtIndex(2), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, (Calls{"clicked:2", "will:2", "did:2"}));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    flushDeletes();
    EXPECT_TRUE(watch.isNull()) << "the alert frees itself after dismissal";
}

TEST_F(AlertViewTest, ProgrammaticDismissSkipsTheClickAndEscapeMeansCancel)
{
    auto *alert = new AlertView(QStringLiteral("T"), QString(), &delegate, QStringLiteral("Cancel"),
                                {QStringLiteral("OK")});
    alert->show();
    alert->dismissWithClickedButtonIndex(1);
    alert->dismissWithClickedButtonIndex(0); // already dismissed: nothing more
    EXPECT_EQ(delegate.calls, (Calls{"will:1", "did:1"}));

    delegate.calls.clear();
    auto *second = new AlertView(QStringLiteral("T"), QString(), &delegate, QStringLiteral("Cancel"), {});
    second->show();
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(delegate.calls, (Calls{"clicked:0", "will:0", "did:0"}));

    delegate.calls.clear();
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
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    alert->show();
    QTest::keyClicks(alert->textFieldAtIndex(0), QStringLiteral("Ada <i>L</i>"));
    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    EXPECT_EQ(delegate.textAtDismiss, QStringLiteral("Ada <i>L</i>"));

    auto *secure = new AlertView(AlertSpec{QStringLiteral("PIN"), {}, nullptr, QStringLiteral("OK"), {},
                                           AlertViewStyle::SecureTextInput});
    EXPECT_EQ(secure->textFieldAtIndex(0)->echoMode(), QLineEdit::Password);
    delete secure;
}

TEST_F(AlertViewTest, TextsWithMarkupAreShownLiterally)
{
    auto *alert = new AlertView(QStringLiteral("<b>x</b>"), QStringLiteral("<a href='y'>tap</a>"), nullptr,
                                QStringLiteral("Tom & Jerry"), {});
    alert->show();
    auto *title = alert->findChild<QLabel *>(QStringLiteral("title"));
    auto *message = alert->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_TRUE(title && message);
    for (QLabel *label : {title, message}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(label->openExternalLinks());
    }
    EXPECT_EQ(title->text(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(alert->title(), QStringLiteral("<b>x</b>"));
    // A single "&" would be eaten as a keyboard mnemonic.
    EXPECT_EQ(alert->buttonAtIndex(0)->text(), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("Tom & Jerry"));
}

TEST_F(AlertViewTest, AlertAskedForFromAnotherThreadIsBuiltOnTheMainThread)
{
    const AlertSpec spec{QStringLiteral("Network Problem"), QStringLiteral("Cannot sync."), &delegate,
                         QStringLiteral("OK"), {}};
    QThread *builtOn = nullptr;
    std::thread worker([&] {
        AlertView::showOnMainThread(spec, [&](AlertView &alert) { builtOn = QThread::currentThread(); (void)alert; });
    });
    worker.join();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << "nothing is built off the main thread";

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
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_TRUE(alert->isWindow());
    EXPECT_TRUE(window.geometry().contains(alert->frameGeometry().center()))
        << alert->frameGeometry().center().x() << "," << alert->frameGeometry().center().y();
    delete alert;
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
    EXPECT_EQ(sheet->addButtonWithTitle(QStringLiteral("Mail")), 2);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->numberOfButtons(), 3) << "the cancel button is counted apart, after the others";
    EXPECT_EQ(sheet->buttonTitleAtIndex(3), QStringLiteral("Cancel"));

    sheet->showInView(inner);
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->geometry(), window.rect());
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("title"))->textFormat(), Qt::PlainText);

    QTest::mouseClick(sheet->buttonAtIndex(2), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, (Calls{"clicked:2", "did:2"}));

    delegate.calls.clear();
    auto *second = new ActionSheet(QString(), &delegate, QStringLiteral("Cancel"), QString(),
                                   {QStringLiteral("One")});
    EXPECT_EQ(second->cancelButtonIndex(), 1);
    second->showInView(inner);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(160, 50)); // the dimmed top of the screen
    EXPECT_EQ(delegate.calls, (Calls{"clicked:1", "did:1"}));
    flushDeletes();
}

} // namespace
