/*
 * Follows a share from the system sheet to the mail composer and back, and checks when Mail is
 * offered at all. Pressing the Mail action leads to a composer presented on home; sending from it
 * reports to the sheet's callback and closes the composer. The fixture puts static hooks in place
 * of the mail program and runs on a manual clock, so tests call settle between a press and a check
 * of what it caused. The last test covers the separate slot for a text message composer.
 */
#include "platform/mail/MailComposeViewController.h"
#include "platform/mail/MailShareActivity.h"
#include "platform/mail/MessageComposer.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include <gtest/gtest.h>

using platform::mail::MailComposeViewController;
namespace MailShareActivity = platform::mail::MailShareActivity;
namespace SystemShareSheet = platform::ui::SystemShareSheet;

namespace {

class MailShareTest : public ::testing::Test
{
protected:
    MailShareTest()
    {
        // Reads the canSendMail field at call time, so a test can take the mail program away
        // midway.
        MailComposeViewController::setCanSendMailCheck([this] { return canSendMail; });
        MailComposeViewController::setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        window.setRootViewController(home);
        window.show();
    }
    ~MailShareTest() override
    {
        // Sheets still open are cancelled first, while home is still the window's root. The hooks
        // go next because they capture this fixture, and the queued events run last, before the
        // members are destroyed.
        for (auto *controller : platform::ui::AlertController::visibleControllers())
            controller->pressActionWithTitle(SystemShareSheet::kCancelTitle);
        window.setRootViewController(nullptr);
        MailComposeViewController::setOpener({});
        MailComposeViewController::setCanSendMailCheck({});
        QCoreApplication::processEvents();
    }
    void settle()
    {
        // Advances time and then runs queued events, three times over, so that work started by one
        // round can finish in the next.
        for (int i = 0; i < 3; ++i) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }

    // Comes before the window and home so that the manual clock is in place when they are built
    // and outlives them.
    platform::ScopedManualClock clock;
    bool canSendMail = true;
    QList<QUrl> opened;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> home = std::make_shared<platform::ui::ViewController>();
};

// Mail on the share sheet opens the composer with the shared text; the
// sheet reports Mail once the message has gone to the mail program.
TEST_F(MailShareTest, MailOnTheShareSheetComposesTheText)
{
    const auto mail = MailShareActivity::forText(QStringLiteral("I ran 5K!"), home.get());
    ASSERT_TRUE(mail.has_value());
    std::vector<platform::ui::ShareSheetResult> results;
    SystemShareSheet::show(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("I ran 5K!"),
                           [&](const platform::ui::ShareSheetResult &result) { results.push_back(result); }, {*mail});
    const auto sheets = platform::ui::AlertController::visibleControllers();
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_TRUE(sheets.first()->pressActionWithTitle(MailShareActivity::kMailTitle));
    settle();
    // home gives a raw pointer; shared_from_this turns it into a shared one, which keeps the
    // composer alive after home has dropped it. The null test comes first because shared_from_this
    // cannot be called on null.
    auto composer = std::dynamic_pointer_cast<MailComposeViewController>(
        home->presentedViewController() ? home->presentedViewController()->shared_from_this() : nullptr);
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->message().body, QStringLiteral("I ran 5K!"));
    EXPECT_TRUE(results.empty()) << "reported only when the mail has gone";

    composer->send();
    settle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].activityType, MailShareActivity::kActivityMail);
    EXPECT_TRUE(results[0].completed);
    EXPECT_EQ(home->presentedViewController(), nullptr) << "the composer closes";
    ASSERT_EQ(opened.size(), 1);
}

// Mail for an item provider writes the subject and text the provider gives
// for mail.
TEST_F(MailShareTest, MailForAnItemProviderTakesItsSubjectAndText)
{
    struct Items : SystemShareSheet::ActivityItemProvider
    {
        QString placeholderItem() const override { return QStringLiteral("..."); }
        QString itemForActivityType(const QString &type) const override
        {
            // Any other type gets a question mark, so a wrong activity type would show up in the
            // composed body.
            return type == MailShareActivity::kActivityMail ? QStringLiteral("Body for mail") : QStringLiteral("?");
        }
        QString subjectForActivityType(const QString &) const override { return QStringLiteral("A race"); }
    };
    const auto mail = MailShareActivity::forItems(home.get());
    ASSERT_TRUE(mail.has_value());
    SystemShareSheet::showItems(std::make_shared<Items>(), [](const platform::ui::ShareSheetResult &) {}, {*mail});
    const auto sheets = platform::ui::AlertController::visibleControllers();
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_TRUE(sheets.first()->pressActionWithTitle(MailShareActivity::kMailTitle));
    settle();
    auto composer = std::dynamic_pointer_cast<MailComposeViewController>(
        home->presentedViewController() ? home->presentedViewController()->shared_from_this() : nullptr);
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->message().subject, QStringLiteral("A race"));
    EXPECT_EQ(composer->message().body, QStringLiteral("Body for mail"));
    composer->cancel();
    settle();

    canSendMail = false;
    EXPECT_FALSE(MailShareActivity::forItems(home.get()).has_value());
}

TEST_F(MailShareTest, MailIsOfferedOnlyForATextAndAMailProgram)
{
    // One condition fails at a time: an empty text, no controller to present from, and then no
    // mail program. The empty optional means there is no Mail action to put on the sheet.
    EXPECT_FALSE(MailShareActivity::forText(QString(), home.get()).has_value());
    EXPECT_FALSE(MailShareActivity::forText(QStringLiteral("x"), nullptr).has_value());
    canSendMail = false;
    EXPECT_FALSE(MailShareActivity::forText(QStringLiteral("x"), home.get()).has_value());
}

// The desktop has no texting: nothing is installed until a test does it.
TEST(MessageComposerTest, TextsCanBeSentOnlyThroughAnInstalledComposer)
{
    using platform::mail::MessageComposer;
    EXPECT_FALSE(MessageComposer::canSendText());
    struct Fake : MessageComposer
    {
        bool ready = true;
        bool canSendTextNow() const override { return ready; }
        void compose(platform::ui::ViewController *, const QStringList &, const QString &, Completion) override {}
    };
    auto fake = std::make_shared<Fake>();
    MessageComposer::install(fake);
    EXPECT_TRUE(MessageComposer::canSendText());
    // The same installed object now answers no, so canSendText has to ask it anew and not keep the
    // answer from before.
    fake->ready = false;
    EXPECT_FALSE(MessageComposer::canSendText());
    MessageComposer::install(nullptr);
    EXPECT_FALSE(MessageComposer::canSendText());
}

} // namespace
