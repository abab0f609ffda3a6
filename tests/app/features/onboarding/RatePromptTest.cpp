/*
 * Exercises the rate prompt in a presented navigation stack: what rating and closing leave behind,
 * how the layout follows the window's size, which part of the e-mail label takes a tap, and how a
 * feedback mail is written and ended. Effects outside the prompt are read from the recording
 * opener, the alerts on screen and the stored settings, while a replaced check decides whether
 * mail can be sent. The composer is presented over the prompt's own stack, so it can leave without
 * taking the prompt along.
 */
#include "tests/app/features/onboarding/OnboardingTestSupport.h"
#include "tests/support/PhoneTalk.h"

#include "app/base/AppSettings.h"
#include "app/services/Global.h"
#include "app/features/onboarding/KovaRatePromptViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/widgets/TapLinkLabel.h"
#include "platform/app/Device.h"
#include "platform/foundation/Bundle.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/views/Button.h"

#include <QSysInfo>
#include <QTest>

using kova::test::OnboardingTest;
using platform::mail::MailComposeResult;
using platform::mail::MailComposeViewController;

namespace {

class RatePromptTest : public OnboardingTest
{
protected:
    RatePromptTest()
    {
        // The check reads the member each time it is asked, so a test can still change canSendMail
        // after this. It holds a pointer to the fixture, so the destructor must take it out again.
        MailComposeViewController::setCanSendMailCheck([this] { return canSendMail; });
        navigation = presentInNavigation(prompt);
    }
    ~RatePromptTest() override
    {
        // These hooks are static and would outlive the test. All are reset here, including those
        // that a single test sets, before the base fixture takes down the shell.
        MailComposeViewController::setCanSendMailCheck({});
        Global::setIdentifierForVendorSource({});
        platform::Device::setModelIdentifier(QString());
        platform::Device::setSystemVersion(QString());
    }

    // The composer presented over the prompt's stack, if any.
    MailComposeViewController *composer() const
    {
        // The cast gives null both when nothing is presented and when something other than a
        // composer is.
        return qobject_cast<MailComposeViewController *>(navigation->presentedViewController());
    }
    // A point of the e-mail label over the address, found by scanning.
    QPoint pointOnAddress() const
    {
        // Scans row by row in steps of 2 and returns the first point that lies on a link. The
        // fallback (-1, -1) lies outside the label, so a caller has to rule it out before
        // clicking.
        TapLinkLabel *label = prompt->emailLabel();
        for (int y = 0; y < label->height(); y += 2)
            for (int x = 0; x < label->width(); x += 2)
                if (label->linkAtPoint(QPointF(x, y)))
                    return {x, y};
        return {-1, -1};
    }
    // A point over the middle of the first line of text, before the address.
    QPoint pointOnFirstLine() const
    {
        TapLinkLabel *label = prompt->emailLabel();
        // The text need not start at the label's top, so its own rectangle is asked for: in a
        // label 280 wide whose text starts at y = 10, the point is (140, 14).
        const QRectF text = label->textRectForBounds(QRectF(label->rect()), label->numberOfLines());
        return {label->width() / 2, static_cast<int>(text.top()) + 4};
    }

    bool canSendMail = true;
    std::shared_ptr<KovaRatePromptViewController> prompt = std::make_shared<KovaRatePromptViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(RatePromptTest, RatingMarksTheAppRatedOpensTheStoreAndLeaves)
{
    // The flag must start unset, or finding it set after the click would prove nothing.
    ASSERT_FALSE(UserDefaultsExtension::isRatedApp());
    prompt->rateButton()->click();
    EXPECT_TRUE(UserDefaultsExtension::isRatedApp());
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0], QUrl(AppSettings::stringValue(AppSettings::kAppStoreURL)));
    // The flag and the opened address are checked before this, so both must be in place when
    // click() returns; only the leaving waits for the clock.
    settle();
    EXPECT_EQ(tabs().presentedViewController(), nullptr);
}

TEST_F(RatePromptTest, ClosingLeavesTheFlagSoThePromptComesAgain)
{
    prompt->didClickCloseButton();
    settle();
    EXPECT_EQ(tabs().presentedViewController(), nullptr);
    EXPECT_FALSE(UserDefaultsExtension::isRatedApp());
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(RatePromptTest, LayoutSpacesScaleWithTheScreenHeight)
{
    shell().window().resize(375, 667);
    QCoreApplication::processEvents();
    // The base distances belong to a height of 568. At 667 the rate is about 1.174, so the 102
    // above the first label becomes about 119.8.
    const double rate = 667.0 / 568.0;
    EXPECT_DOUBLE_EQ(prompt->loveLabelTopConstraint(), 102 * rate);
    EXPECT_DOUBLE_EQ(prompt->rateLabelTopConstraint(), 87 * rate);
    EXPECT_DOUBLE_EQ(prompt->starViewTopConstraint(), 23 * rate);
    EXPECT_DOUBLE_EQ(prompt->rateButtonTopConstraint(), 39 * rate);
    EXPECT_DOUBLE_EQ(prompt->emailLabelBottomConstraint(), 82 * rate);
    // Half the height gives round ends, so the radius has to follow the height the button gets
    // from the layout.
    EXPECT_EQ(prompt->rateButton()->viewStyle().cornerRadius, prompt->rateButton()->height() / 2.0);
    // The scaled distance is cut to a whole number: 82 * 667 / 568 is about 96.3, taken as 96, so
    // the label must end at 667 - 96 = 571.
    EXPECT_EQ(prompt->emailLabel()->geometry().bottom() + 1, 667 - int(82 * rate));
}

TEST_F(RatePromptTest, OnANarrowScreenTheEmailLabelGrowsToKeepTheAddress)
{
    // The height stays at 568, where the rate is 1, so the space below the label is the plain 82
    // and only the narrower width is tested.
    shell().window().resize(240, 568);
    QCoreApplication::processEvents();
    TapLinkLabel *label = prompt->emailLabel();
    EXPECT_GT(label->textLayout().lineCount(), 4) << "more lines than the design height holds";
    // The address stands at the end of the text, so it is complete only if the layout reaches the
    // last character.
    EXPECT_EQ(label->textLayout().laidOutRange().end(), label->text().size());
    EXPECT_EQ(label->geometry().bottom() + 1, 568 - 82);
}

TEST_F(RatePromptTest, TheEmailLabelNamesTheSupportAddressAndOnlyTheAddressIsTappable)
{
    const QString address = AppSettings::stringValue(AppSettings::kSupportEmail);
    // Without an "@" in the address, the check for a single link would not show that a handle is
    // left unlinked.
    ASSERT_TRUE(address.contains(QLatin1Char('@')));
    EXPECT_EQ(prompt->email(), address);
    TapLinkLabel *label = prompt->emailLabel();
    const QString intro = QStringLiteral("Have ideas for improvements? We want to know!\nEmail us at\n");
    EXPECT_EQ(label->text(), intro + address);
    // The whole address is the one link; its "@" starts no user handle.
    ASSERT_EQ(label->linkRanges().size(), 1);
    EXPECT_EQ(label->linkRanges()[0].linkType, TapLinkLabel::TappableText);
    EXPECT_EQ(label->linkRanges()[0].range, (platform::ui::TextRange{intro.size(), address.size()}));
    // Samples the first character of the address, whose index equals the length of the intro.
    EXPECT_EQ(label->textStorage().attribute(platform::ui::TextAttribute::ForegroundColor, intro.size()),
              QColor(31, 182, 199));

    const QPoint outside = pointOnFirstLine();
    const double textTop = label->textRectForBounds(QRectF(label->rect()), label->numberOfLines()).top();
    // The line's rectangle is relative to the laid-out text and the point to the label, hence the
    // shift by textTop. Without this check, a click on empty space would also open no composer,
    // and the test would pass for the wrong reason.
    ASSERT_TRUE(label->textLayout().lineUsedRectForCharacter(0).translated(0, textTop).contains(outside))
        << "a point over the text";
    QTest::mouseClick(label, Qt::LeftButton, {}, outside);
    EXPECT_EQ(composer(), nullptr);

    const QPoint inside = pointOnAddress();
    ASSERT_NE(inside, QPoint(-1, -1));
    // Press and release are sent apart so that the label can be examined while the button is held
    // down, when a highlight would show.
    QTest::mousePress(label, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(label->textStorage().attribute(platform::ui::TextAttribute::BackgroundColor, intro.size()).isValid())
        << "no tap highlight";
    QTest::mouseRelease(label, Qt::LeftButton, {}, inside);
    EXPECT_NE(composer(), nullptr);
}

TEST_F(RatePromptTest, WithoutMailTheUserIsToldAndNothingIsComposed)
{
    canSendMail = false;
    prompt->eMailSupport();
    EXPECT_EQ(composer(), nullptr);
    // alertTexts() joins the title, the message and the first button's title with " / ", so one
    // string checks all three.
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral(
                                "Mail not set up / Sorry - you cannot send mail because you have not yet configured "
                                "an email account in the Mail app. Please do that and then try again. / OK")}));
}

TEST_F(RatePromptTest, TheFeedbackMailGoesToSupportWithTheAppAndDeviceDetails)
{
    // The vendor id must turn up in the log line. The system version set here must not: the OS
    // line is compared with what QSysInfo reports for the machine running the test.
    Global::setIdentifierForVendorSource([] { return QStringLiteral("VENDOR-ID"); });
    platform::Device::setModelIdentifier(QStringLiteral("iPhone7,2"));
    platform::Device::setSystemVersion(QStringLiteral("17.1"));
    prompt->eMailSupport();
    settle();

    MailComposeViewController *mail = composer();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->mailComposeDelegate(), prompt.get());
    EXPECT_EQ(mail->message().subject, QStringLiteral("KOVA App Feedback"));
    EXPECT_EQ(mail->message().toRecipients, QStringList({prompt->email()}));
    const QStringList lines = mail->message().body.split(QLatin1Char('\n'));
    // Ten parts mean nine line breaks. Ending the test here on another count also keeps the reads
    // below, up to lines[9], within the list.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 5), QStringList({"", "", "", "", ""})) << "room to write first";
    EXPECT_EQ(lines[5], QStringLiteral("App Version: ") + platform::Bundle::main().shortVersion());
    // What the mail is written on: the desktop's own system and machine,
    // not the phone model the app answers its GPS question with.
    EXPECT_EQ(lines[6], QStringLiteral("OS Version: ") + QSysInfo::prettyProductName());
    // Only the prefix and the processor architecture are required, as the rest of the line is left
    // open.
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Device: "))) << qPrintable(lines[7]);
    EXPECT_TRUE(lines[7].contains(QSysInfo::currentCpuArchitecture())) << qPrintable(lines[7]);
    EXPECT_TRUE(kova::test::namesNoPhonePart(mail->message().body));
    EXPECT_EQ(lines[8], QStringLiteral("Log: VENDOR-ID"));
    EXPECT_EQ(lines[9], QString());
}

// The alert is written in the joined form that alertTexts() returns.
struct MailResultCase
{
    const char *name;
    MailComposeResult result;
    const char *alert; // empty: none
};

// Builds on RatePromptTest to reuse its prompt, stack and composer(), and adds the mail result as
// the parameter.
class RatePromptMailResultTest : public RatePromptTest, public ::testing::WithParamInterface<MailResultCase>
{
};

TEST_P(RatePromptMailResultTest, TheComposerLeavesAndOnlyASentMailIsThankedFor)
{
    prompt->eMailSupport();
    settle();
    ASSERT_NE(composer(), nullptr);
    // Plays the part of the user ending the mail. The composer's leaving and the alert are looked
    // at only after the next settle().
    composer()->finishWithResult(GetParam().result);
    settle();
    EXPECT_EQ(composer(), nullptr);
    // The tab bar controller must still present the same stack: the composer lay on top of it, and
    // only that layer may go.
    EXPECT_EQ(tabs().presentedViewController(), navigation.get()) << "the prompt stays";
    const QString alert = QString::fromUtf8(GetParam().alert);
    // The whole list is compared, so an unexpected second alert fails the case too.
    EXPECT_EQ(alertTexts(), alert.isEmpty() ? QStringList() : QStringList({alert}));
}

INSTANTIATE_TEST_SUITE_P(
    Results, RatePromptMailResultTest,
    ::testing::Values(
        MailResultCase{"Cancelled", MailComposeResult::Cancelled, ""},
        MailResultCase{"Saved", MailComposeResult::Saved, ""},
        MailResultCase{"Sent", MailComposeResult::Sent,
                       "Thanks! / Thank you for sharing your feedback. / You're welcome"},
        MailResultCase{"Failed", MailComposeResult::Failed,
                       "Mail not sent / Your feedback could not be sent. Please try again later. / OK"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
