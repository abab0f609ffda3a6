#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

namespace platform::mail {

// How a text message ended, numbered as the phone's message composer
// numbers it.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

// The text-message composer. A desktop cannot send texts, so none is
// installed and canSendText() answers false; tests install a fake. Main
// thread only.
class MessageComposer
{
public:
    using Completion = std::function<void(MessageComposeResult result)>;

    virtual ~MessageComposer() = default;
    virtual bool canSendTextNow() const { return true; }
    // Offers a message with `body` to `recipients` over `from`; calls
    // `completion` once the composer has gone.
    virtual void compose(platform::ui::ViewController *from, const QStringList &recipients, const QString &body,
                         Completion completion) = 0;

    // Whether a composer is installed and can send now.
    static bool canSendText();
    // The installed composer; null while none is (always, in this build).
    static MessageComposer *installed();
    // Null removes it.
    static void install(std::shared_ptr<MessageComposer> composer);
};

} // namespace platform::mail
