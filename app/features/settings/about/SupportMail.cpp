/*
 * Prepares the feedback mail, presents it and reports how it ended. presentComposer either shows
 * the filled composer or, without a mail account, an alert that names the address to write to. The
 * delegate given there has to pass the result on to finish, since that is where the composer is
 * dismissed and the closing alert is chosen.
 */
#include "app/features/settings/about/SupportMail.h"

#include "app/base/AppSettings.h"
#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/device/DeviceHardware.h"
#include "app/screenkit/shell/ViewControllerGlobal.h"
#include "platform/foundation/Bundle.h"

namespace SupportMail {

using platform::mail::MailComposeResult;
using platform::mail::MailComposeViewController;

QString supportAddress()
{
    return AppSettings::stringValue(AppSettings::kSupportEmail);
}

QString subject()
{
    return QStringLiteral("%1 Feedback").arg(Global::appNameWithTrademark());
}

QString body()
{
    // Each line fills its own placeholder before it is appended, so a value that happens to
    // contain "%1" is not replaced by a later arg call.
    QString text = QStringLiteral("\n\n\n\n\nApp Version: %1\n").arg(platform::Bundle::main().shortVersion());
    text += QStringLiteral("OS Version: %1\n").arg(DeviceHardware::desktopSystemName());
    text += QStringLiteral("Device: %1\n").arg(DeviceHardware::desktopMachineName());
    text += QStringLiteral("Log: %1\n").arg(Global::identifierForVendorString());
    return text;
}

std::shared_ptr<MailComposeViewController> presentComposer(platform::ui::ViewController *presenter,
                                                           platform::mail::MailComposeViewControllerDelegate *delegate)
{
    // Asked before a composer is made, so callers must be ready for a null result.
    if (!MailComposeViewController::canSendMail()) {
        GlobalAlerts::alertWithTitle(QStringLiteral("No email account"),
                               QStringLiteral("There is no email account on this device.  Please configure an "
                                              "email account or send email to %1.")
                                   .arg(supportAddress()));
        return nullptr;
    }
    auto composer = std::make_shared<MailComposeViewController>();
    // The delegate and the contents are set before presenting, so the composer appears already
    // filled in.
    composer->setMailComposeDelegate(delegate);
    composer->setToRecipients({supportAddress()});
    composer->setSubject(subject());
    composer->setMessageBody(body(), false);
    ViewControllerGlobal::presentComposeViewController(presenter, composer);
    return composer;
}

void finish(MailComposeViewController &composer, MailComposeResult result)
{
    // Done for every result and ahead of the alerts, which is why the cancelled case below has
    // nothing left to do.
    composer.dismissViewControllerAnimated(true);
    switch (result) {
    case MailComposeResult::Failed:
        GlobalAlerts::alertWithTitle(QStringLiteral("Error"), QStringLiteral("Unable to send the email.  Please try again later."));
        break;
    case MailComposeResult::Sent:
        // The online state is read now, when the composer closes, and only picks the wording
        // between sent and waiting in the Outbox.
        if (Global::isOnline())
            GlobalAlerts::alertWithTitle(QStringLiteral("Sent!"), QStringLiteral("The email was successfully sent."));
        else
            GlobalAlerts::alertWithTitle(QStringLiteral("Saved"), QStringLiteral("The email was saved in your Outbox."));
        break;
    case MailComposeResult::Saved:
        GlobalAlerts::alertWithTitle(QStringLiteral("Saved"), QStringLiteral("The email was saved."));
        break;
    case MailComposeResult::Cancelled:
        break;
    }
}

} // namespace SupportMail
