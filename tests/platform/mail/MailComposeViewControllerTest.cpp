/*
 * Drives the mail composer from its form, its buttons and its direct calls, and checks what
 * reaches the mail handler and the delegate. The fixture replaces the static opener with a lambda
 * that records URLs, so a sent message ends up in opened and its ending in delegate.finishes.
 * Tests that use the fixture composer's form call showForm first, since the fields are found as
 * children of the view it returns. The static hooks belong to the class, not to one composer, and
 * are reset after each test.
 */
#include "platform/mail/MailComposeViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "tests/support/KeysAtWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using platform::mail::MailComposeResult;
using platform::mail::MailComposeViewController;
using platform::mail::MailComposeViewControllerDelegate;

namespace {

struct Finish
{
    MailComposeResult result;
    std::optional<platform::Error> error;
};

class RecordingDelegate : public MailComposeViewControllerDelegate
{
public:
    std::vector<Finish> finishes;
    void mailComposeController(MailComposeViewController &, MailComposeResult result,
                               const std::optional<platform::Error> &error) override
    {
        finishes.push_back({result, error});
    }
};

class MailComposeTest : public ::testing::Test
{
protected:
    MailComposeTest()
    {
        // The lambda reads openerAnswers when a message is handed over, so a test can change the
        // answer after construction.
        MailComposeViewController::setOpener([this](const QUrl &url) {
            opened.append(url);
            return openerAnswers;
        });
        composer->setMailComposeDelegate(&delegate);
        composer->setSubject(QStringLiteral("Feedback"));
        composer->setToRecipients({QStringLiteral("help@kova.example")});
        composer->setMessageBody(QStringLiteral("Hello\n"));
    }
    // The opener captures this fixture, so it is cleared before the members go. Events still
    // queued then run while composer, delegate and window exist.
    ~MailComposeTest() override
    {
        MailComposeViewController::setOpener({});
        MailComposeViewController::setCanSendMailCheck({});
        QCoreApplication::processEvents();
    }

    // The composer's form, shown in a window as the user sees it.
    QWidget *showForm()
    {
        // The composer holds a further controller on top. That one's view carries the fields, and
        // its navigation item carries the buttons that send (right) and cancel (left).
        window.setRootViewController(composer);
        window.show();
        return composer->topViewController()->view();
    }

    QList<QUrl> opened;
    bool openerAnswers = true;
    RecordingDelegate delegate;
    std::shared_ptr<MailComposeViewController> composer = std::make_shared<MailComposeViewController>();
    // Declared last, so it is destroyed first, while the composer it shows and the delegate still
    // exist.
    platform::ui::Window window;
};

TEST_F(MailComposeTest, SendHandsTheEditedMessageToTheMailHandler)
{
    QWidget *form = showForm();
    auto *subject = form->findChild<QLineEdit *>();
    auto *body = form->findChild<QPlainTextEdit *>();
    ASSERT_TRUE(subject && body);
    EXPECT_EQ(subject->text(), QStringLiteral("Feedback"));
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Hello\n"));
    EXPECT_GE(form->mapTo(&window, QPoint()).y(), 44) << "the form is not hidden under the bar";

    subject->selectAll();
    QTest::keyClicks(subject, QStringLiteral("Idea"));
    body->setPlainText(QStringLiteral("More"));
    composer->topViewController()->navigationItem().rightBarButtonItem()->trigger();

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toEncoded(), QByteArray("mailto:help@kova.example?subject=Idea&body=More"));
    ASSERT_EQ(delegate.finishes.size(), 1u);
    EXPECT_EQ(delegate.finishes[0].result, MailComposeResult::Sent);
    EXPECT_FALSE(delegate.finishes[0].error);
}

// The fields are read by what they hold (a placeholder is no name), and Tab
// leaves the message without typing into it.
TEST_F(MailComposeTest, TheFieldsAreNamedAndTabLeavesTheMessage)
{
    QWidget *form = showForm();
    auto *subject = form->findChild<QLineEdit *>();
    auto *body = form->findChild<QPlainTextEdit *>();
    ASSERT_TRUE(subject && body);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(subject)->text(QAccessible::Name), QStringLiteral("Subject"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(body)->text(QAccessible::Name), QStringLiteral("Message"));

    // The message must have the focus before Tab is pressed, or the check that the focus is
    // elsewhere would pass without proving anything.
    ASSERT_TRUE(kova::test::pressAtItsPlace(body));
    kova::test::pressKey(&window, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), body) << "Tab stayed in the message";
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Hello\n"));
}

TEST_F(MailComposeTest, AHandlerThatCannotBeAskedFailsWithAnError)
{
    openerAnswers = false;
    // Sending works without the form on screen. The opener's false becomes a Failed ending with an
    // error code instead of Sent.
    composer->send();
    ASSERT_EQ(delegate.finishes.size(), 1u);
    EXPECT_EQ(delegate.finishes[0].result, MailComposeResult::Failed);
    ASSERT_TRUE(delegate.finishes[0].error);
    EXPECT_EQ(delegate.finishes[0].error->code, MailComposeViewController::kErrorHandlerUnavailable);
}

TEST_F(MailComposeTest, CancelAndSaveReportTheirResults)
{
    QWidget *form = showForm();
    auto *save = form->findChild<platform::ui::Button *>();
    ASSERT_TRUE(save);
    save->click();
    ASSERT_EQ(delegate.finishes.size(), 1u);
    EXPECT_EQ(delegate.finishes[0].result, MailComposeResult::Saved);
    EXPECT_EQ(opened.size(), 1) << "the draft goes to the mail program";

    // A composer reports one ending, and the fixture's composer has already used up its own, so
    // cancelling needs a second composer with its own delegate.
    auto other = std::make_shared<MailComposeViewController>();
    RecordingDelegate otherDelegate;
    other->setMailComposeDelegate(&otherDelegate);
    other->view();
    other->topViewController()->view();
    other->topViewController()->navigationItem().leftBarButtonItem()->trigger();
    ASSERT_EQ(otherDelegate.finishes.size(), 1u);
    EXPECT_EQ(otherDelegate.finishes[0].result, MailComposeResult::Cancelled);
    // The opener is static, so this count covers both composers: it stays at the one draft saved
    // above.
    EXPECT_EQ(opened.size(), 1) << "a cancelled message goes nowhere";
}

TEST_F(MailComposeTest, OnlyTheFirstEndingIsReportedAndAFailureAlwaysCarriesAnError)
{
    // No error is passed in, yet the delegate must get one, so the composer has to supply it. The
    // later send and cancel are dropped: one entry in finishes and no URL in opened.
    composer->finishWithResult(MailComposeResult::Failed);
    composer->send();
    composer->cancel();
    ASSERT_EQ(delegate.finishes.size(), 1u);
    EXPECT_EQ(delegate.finishes[0].result, MailComposeResult::Failed);
    EXPECT_TRUE(delegate.finishes[0].error);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MailComposeTest, CanSendMailFollowsTheCheck)
{
    MailComposeViewController::setCanSendMailCheck([] { return false; });
    EXPECT_FALSE(MailComposeViewController::canSendMail());
    MailComposeViewController::setCanSendMailCheck([] { return true; });
    EXPECT_TRUE(MailComposeViewController::canSendMail());
}

} // namespace

// The mail program gets text only: an HTML body arrives as what a reader
// of the page would see, never as markup.
TEST_F(MailComposeTest, AnHtmlBodyReachesTheMailProgramAsReadableText)
{
    composer->setMessageBody(
        QStringLiteral("<html><body><p>Join me on <b>Kova</b> &amp; run!</p><p>Get it <a "
                       "href=\"https://kova.example/app\">here</a>.<br>See you</p></body></html>"),
        true);
    EXPECT_TRUE(composer->isBodyHTML());
    // message() already holds the converted text, while isBodyHTML still tells that HTML was set.
    // The conversion ends a paragraph with a line break, turns a br into one, decodes the
    // ampersand entity and keeps a link's words in the sentence.
    const QString body = composer->message().body;
    EXPECT_FALSE(body.contains(QLatin1Char('<'))) << qPrintable(body);
    EXPECT_FALSE(body.contains(QStringLiteral("&amp;"))) << qPrintable(body);
    EXPECT_TRUE(body.startsWith(QStringLiteral("Join me on Kova & run!\n"))) << qPrintable(body);
    EXPECT_TRUE(body.contains(QStringLiteral("Get it here.\nSee you"))) << qPrintable(body);

    composer->send();
    ASSERT_EQ(opened.size(), 1);
    // FullyDecoded undoes the percent encoding. The comparison stops before the line break, which
    // a mailto body carries as CR LF rather than the plain newline checked above.
    const QString sent = QUrlQuery(opened.first()).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(sent.startsWith(QStringLiteral("Join me on Kova & run!"))) << qPrintable(sent);
    EXPECT_FALSE(sent.contains(QLatin1Char('<'))) << qPrintable(sent);

    composer->setMessageBody(QStringLiteral("<b>kept</b> as typed"), false);
    EXPECT_EQ(composer->message().body, QStringLiteral("<b>kept</b> as typed")) << "a plain body is not read as HTML";
}
