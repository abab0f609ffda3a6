/*
 * Builds the share sheet entries that open a mail composer over a presenter. forText and forItems
 * give an entry only when there is a presenter and canSendMail() agrees. Running the entry calls
 * compose, which fills a composer, hooks up a delegate and presents it. The delegate later turns
 * the composer's result into the yes or no that the sheet's callback expects.
 */
#include "platform/mail/MailShareActivity.h"

#include "platform/mail/MailComposeViewController.h"

#include <QPointer>

namespace platform::mail::MailShareActivity {

namespace {

// Ends the activity with the composer's result and closes the composer; it
// keeps itself alive through the composer until then.
class MailActivityDelegate : public MailComposeViewControllerDelegate
{
public:
    std::function<void(bool)> done;
    // The composer stores only a raw delegate pointer, so this reference to itself keeps the
    // delegate alive until mailComposeController gives it up.
    std::shared_ptr<MailActivityDelegate> self;

    void mailComposeController(MailComposeViewController &controller, MailComposeResult result,
                               const std::optional<platform::Error> &) override
    {
        // Callback and self-reference move into locals first: the object then lives until this
        // function returns, and the callback runs after the dismissal has been requested.
        const auto finish = std::move(done);
        const auto keep = std::move(self);
        controller.dismissViewControllerAnimated(true);
        if (finish)
            finish(result == MailComposeResult::Sent || result == MailComposeResult::Saved);
    }
};

} // namespace

namespace {

void compose(const QPointer<platform::ui::ViewController> &from, const QString &subject, const QString &body,
             std::function<void(bool)> done)
{
    // The presenter may be destroyed between building the entry and running it; the sheet still
    // gets its answer.
    if (!from) {
        done(false);
        return;
    }
    auto composer = std::make_shared<MailComposeViewController>();
    auto delegate = std::make_shared<MailActivityDelegate>();
    delegate->done = std::move(done);
    delegate->self = delegate;
    composer->setMailComposeDelegate(delegate.get());
    if (!subject.isEmpty())
        composer->setSubject(subject);
    composer->setMessageBody(body);
    from->presentViewController(composer, true);
}

} // namespace

std::optional<platform::ui::SystemShareSheet::ShareActivity> forText(const QString &text,
                                                                     platform::ui::ViewController *presenter)
{
    if (text.isEmpty() || !presenter || !MailComposeViewController::canSendMail())
        return std::nullopt;
    QPointer<platform::ui::ViewController> from(presenter);
    platform::ui::SystemShareSheet::ShareActivity activity;
    activity.title = kMailTitle;
    activity.activityType = kActivityMail;
    // The picture is ignored, and the body is the one handed over now; forText's `text` only
    // decides whether the entry is offered.
    activity.perform = [from](const QImage &, const QString &body, std::function<void(bool)> done) {
        compose(from, QString(), body, std::move(done));
    };
    return activity;
}

std::optional<platform::ui::SystemShareSheet::ShareActivity> forItems(platform::ui::ViewController *presenter)
{
    if (!presenter || !MailComposeViewController::canSendMail())
        return std::nullopt;
    QPointer<platform::ui::ViewController> from(presenter);
    platform::ui::SystemShareSheet::ShareActivity activity;
    activity.title = kMailTitle;
    activity.activityType = kActivityMail;
    activity.performMessage = [from](const QString &subject, const QString &body, std::function<void(bool)> done) {
        compose(from, subject, body, std::move(done));
    };
    return activity;
}

} // namespace platform::mail::MailShareActivity
