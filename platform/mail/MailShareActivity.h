#pragma once

#include "platform/ui/SystemShareSheet.h"

#include <optional>

namespace platform::ui {
class ViewController;
}

namespace platform::mail {

// "Mail" for the system share sheet: the text goes into a new message of
// the mail composer, presented over `presenter`; the activity counts as
// carried out when the message was sent or saved. A picture is not
// attached (the desktop hands the mail program text only).
namespace MailShareActivity {

inline const QString kActivityMail = QStringLiteral("com.kova.activity.Mail");
inline const QString kMailTitle = QStringLiteral("Mail");

// None without a text to send or a mail program to take it, or without a
// presenter.
std::optional<platform::ui::SystemShareSheet::ShareActivity> forText(const QString &text,
                                                                     platform::ui::ViewController *presenter);
// "Mail" for a sheet of an item provider: the message takes the subject
// and text the provider gives for mail. None without a mail program or a
// presenter.
std::optional<platform::ui::SystemShareSheet::ShareActivity> forItems(platform::ui::ViewController *presenter);

} // namespace MailShareActivity

} // namespace platform::mail
