#pragma once

namespace platform::mail {

// How a composition ended, numbered as the phone's mail composer numbers it.
enum class MailComposeResult {
    Cancelled = 0,
    Saved = 1,
    Sent = 2,
    Failed = 3,
};

} // namespace platform::mail
