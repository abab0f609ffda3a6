#pragma once

#include "platform/foundation/Error.h"
#include "platform/mail/MailComposeResult.h"
#include "platform/mail/MailtoAddress.h"
#include "platform/ui/NavigationController.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform::mail {

class MailComposeViewController;

// Told how a composition ended; the delegate dismisses the composer.
class MailComposeViewControllerDelegate
{
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // `error` is set for MailComposeResult::Failed only.
    virtual void mailComposeController(MailComposeViewController &controller, MailComposeResult result,
                                       const std::optional<platform::Error> &error)
    {
    }
};

// The mail composer: a screen (inside its own navigation bar, so it can be
// presented as it is) showing the recipients, an editable subject and an
// editable plain-text body. "Send" hands the message to the desktop's mail
// handler as a mailto: address; "Save Draft" hands it over too, for the mail
// program to keep as a draft; "Cancel" drops it. Each reports its result to
// the delegate once; a handler that cannot be asked gives Failed with an
// error. Main thread only.
class MailComposeViewController : public platform::ui::NavigationController
{
    Q_OBJECT

public:
    // Asks the desktop to open `url`; false when nothing could handle it.
    using Opener = std::function<bool(const QUrl &url)>;
    static inline const QString kErrorDomain = QStringLiteral("MailComposeErrorDomain");
    static constexpr int kErrorHandlerUnavailable = 1;
    static constexpr int kErrorSendFailed = 2;

    MailComposeViewController();
    ~MailComposeViewController() override;

    // Whether the desktop has a mail handler to ask (a program that opens
    // addresses is installed), or what a test set.
    static bool canSendMail();
    // Replaces the answer of canSendMail(); an empty function restores it.
    static void setCanSendMailCheck(std::function<bool()> check);
    // Where addresses go; an empty function restores the desktop's opener.
    static void setOpener(Opener opener);

    void setMailComposeDelegate(MailComposeViewControllerDelegate *delegate) { m_delegate = delegate; }
    MailComposeViewControllerDelegate *mailComposeDelegate() const { return m_delegate; }

    void setSubject(const QString &subject);
    void setToRecipients(const QStringList &recipients);
    void setCcRecipients(const QStringList &recipients);
    void setBccRecipients(const QStringList &recipients);
    // The desktop hands text only to the mail program, so an HTML body is
    // turned into the text it shows (paragraphs and breaks as line breaks,
    // entities decoded, no markup); `isHTML` is kept for callers that ask.
    void setMessageBody(const QString &body, bool isHTML = false);
    bool isBodyHTML() const { return m_isHTML; }

    // The message as it stands, with the user's edits.
    MailMessage message() const;

    // The user's three answers.
    void send();
    void saveDraft();
    void cancel();
    // Ends the composition with `result` as if the user had chosen it, for
    // tests and for callers that drive the composer themselves. Only the
    // first ending is reported.
    void finishWithResult(MailComposeResult result, const std::optional<platform::Error> &error = std::nullopt);

private:
    class Screen;
    void handOver(MailComposeResult resultOnSuccess);

    std::shared_ptr<Screen> m_screen;
    MailComposeViewControllerDelegate *m_delegate = nullptr;
    bool m_isHTML = false;
    bool m_finished = false;
};

} // namespace platform::mail
