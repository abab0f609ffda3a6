#pragma once

#include "platform/mail/MailComposeViewController.h"

#include <QString>

#include <memory>

namespace platform::ui {
class ViewController;
}

// The feedback mail to the maker's mobile support: the composer with its
// recipient, subject and device facts, the alert when no mail account is set
// up, and the alerts that follow each way the composition ends. Main thread.
namespace SupportMail {

QString supportAddress();
// "<app name with the registered sign> Feedback".
QString subject();
// Five empty lines, then the app version, the desktop's system and machine
// and the vendor identifier, one a line.
QString body();

// Presents the composer from `presenter` with `delegate`; without a mail
// account shows "No email account" instead and answers nullptr.
std::shared_ptr<platform::mail::MailComposeViewController>
presentComposer(platform::ui::ViewController *presenter, platform::mail::MailComposeViewControllerDelegate *delegate);

// Dismisses the composer and tells the user how the mail ended: a failure,
// a sent mail (saved in the outbox when offline), a saved draft; nothing
// for a cancel.
void finish(platform::mail::MailComposeViewController &composer, platform::mail::MailComposeResult result);

} // namespace SupportMail
