/*
 * Shows a mail form and hands the finished message to the desktop as a mailto: URL. The nested
 * Screen holds the one MailMessage: the setters write into it, and typing in the subject and body
 * writes back to it. Send and Save Draft go through handOver(), while Cancel goes straight to
 * finishWithResult(), which lets only the first outcome reach the delegate.
 */
#include "platform/mail/MailComposeViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextDocumentFragment>

namespace platform::mail {

namespace {

// The system's button blue, as the composer's Save Draft also uses; deeper
// than the phone's, so that it reads on the composer's pale bars.
const QColor kButtonColor(0, 98, 204);

// Empty until a check is installed; canSendMail() then looks for the desktop's own opener instead.
std::function<bool()> &canSendMailCheck()
{
    static std::function<bool()> check;
    return check;
}

MailComposeViewController::Opener &installedOpener()
{
    static MailComposeViewController::Opener opener;
    return opener;
}

bool openWithDesktop(const QUrl &url)
{
    // An installed opener takes the desktop's place entirely, and its answer decides between
    // success and failure.
    if (const auto &opener = installedOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace

// The form: recipients, subject and body, and the draft button under them.
// It edits the composer's message as the user types.
class MailComposeViewController::Screen : public platform::ui::ViewController
{
public:
    // Lives here rather than in the widgets, so the composer's setters work before the view is
    // loaded.
    MailMessage message;

    explicit Screen(MailComposeViewController &composer)
        : m_composer(composer)
    {
        setTitle(QStringLiteral("New Message"));
    }

    void refresh()
    {
        // The widgets are still null before loading; viewDidLoad() calls this again once they
        // exist.
        if (!isViewLoaded())
            return;
        m_recipients->setText(QStringLiteral("To: ") + message.toRecipients.join(QStringLiteral(", ")));
        // Text is set only when it differs, since setting it again would move the cursor and drop
        // the undo history.
        if (m_subject->text() != message.subject)
            m_subject->setText(message.subject);
        if (m_body->toPlainText() != message.body)
            m_body->setPlainText(message.body);
    }

protected:
    void viewDidLoad() override
    {
        using platform::ui::BundledFont;
        view()->setStyleSheet(QStringLiteral("background: white;"));
        m_recipients = new QLabel(view());
        // Keeps QLabel from reading a recipient's name or address as rich text.
        m_recipients->setTextFormat(Qt::PlainText);
        m_recipients->setFont(BundledFont::systemFont(15));
        m_subject = new QLineEdit(view());
        m_subject->setFont(BundledFont::systemFont(15));
        m_subject->setPlaceholderText(QStringLiteral("Subject"));
        m_subject->setAccessibleName(QStringLiteral("Subject"));
        m_body = new QPlainTextEdit(view());
        m_body->setFont(BundledFont::systemFont(15));
        m_body->setAccessibleName(QStringLiteral("Message"));
        // Tab leaves the body instead of typing a tab, so the keyboard can reach the draft button.
        m_body->setTabChangesFocus(true);
        m_saveButton = new platform::ui::Button(view());
        m_saveButton->setTitle(QStringLiteral("Save Draft"));
        m_saveButton->setTitleColor(kButtonColor);

        // textEdited fires for the user's typing but not for setText(), so refresh() does not come
        // back through here.
        QObject::connect(m_subject, &QLineEdit::textEdited, m_subject,
                         [this](const QString &text) { message.subject = text; });
        // QPlainTextEdit has no signal for typing alone: this one also fires when refresh() sets
        // the text, and then stores what the editor holds.
        QObject::connect(m_body, &QPlainTextEdit::textChanged, m_body,
                         [this] { message.body = m_body->toPlainText(); });
        QObject::connect(m_saveButton, &QAbstractButton::clicked, m_saveButton, [this] { m_composer.saveDraft(); });

        navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withSystemItem(
            platform::ui::BarButtonItem::SystemItem::Cancel, [this] { m_composer.cancel(); }));
        navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
            QStringLiteral("Send"), [this] { m_composer.send(); }, platform::ui::BarButtonItem::Style::Done));
        // Comes last because it fills the widgets made above with whatever the setters stored
        // earlier.
        refresh();
    }

    void viewDidLayoutSubviews() override
    {
        const int width = view()->width();
        const int height = view()->height();
        m_recipients->setGeometry(16, 8, width - 32, 30);
        m_subject->setGeometry(16, 44, width - 32, 30);
        // The body takes the height left between the subject and the button. In a view 400 high it
        // is 400 - 82 - 52 = 266 high and ends at 348; the button runs from 356 to 392, leaving 8
        // above and below it.
        m_body->setGeometry(16, 82, width - 32, height - 82 - 52);
        m_saveButton->setGeometry(16, height - 44, width - 32, 36);
    }

private:
    MailComposeViewController &m_composer;
    QLabel *m_recipients = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_body = nullptr;
    platform::ui::Button *m_saveButton = nullptr;
};

MailComposeViewController::MailComposeViewController()
{
    // The setters and message() use the screen without a null check, so it is made before anything
    // else can be called.
    m_screen = std::make_shared<Screen>(*this);
    setViewControllers({m_screen}, false);
    navigationBar()->setTranslucent(false); // the form starts below the bar
    // The composer is the system's screen, not the app's: a light bar with
    // blue buttons that read on it, whatever look the app gives its bars.
    const platform::ui::NavigationBarAppearance systemLook;
    navigationBar()->setStandardAppearance(systemLook);
    navigationBar()->setScrollEdgeAppearance(systemLook);
    navigationBar()->setTintColor(kButtonColor);
}

MailComposeViewController::~MailComposeViewController() = default;

bool MailComposeViewController::canSendMail()
{
    if (const auto &check = canSendMailCheck())
        return check();
    // The desktop passes mailto: addresses to the program that opens them.
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

// An empty function brings back the search for the desktop's opener.
void MailComposeViewController::setCanSendMailCheck(std::function<bool()> check)
{
    canSendMailCheck() = std::move(check);
}

// An empty opener brings back QDesktopServices.
void MailComposeViewController::setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}

void MailComposeViewController::setSubject(const QString &subject)
{
    m_screen->message.subject = subject;
    m_screen->refresh();
}

void MailComposeViewController::setToRecipients(const QStringList &recipients)
{
    m_screen->message.toRecipients = recipients;
    m_screen->refresh();
}

// The form has no Cc line, so there is nothing to refresh; the recipients still go along in the
// message handed over. The same holds for Bcc.
void MailComposeViewController::setCcRecipients(const QStringList &recipients)
{
    m_screen->message.ccRecipients = recipients;
}

void MailComposeViewController::setBccRecipients(const QStringList &recipients)
{
    m_screen->message.bccRecipients = recipients;
}

void MailComposeViewController::setMessageBody(const QString &body, bool isHTML)
{
    // The editor holds plain text, so HTML is reduced to its text here and its formatting is lost;
    // m_isHTML records only what the caller passed.
    m_screen->message.body = isHTML ? QTextDocumentFragment::fromHtml(body).toPlainText() : body;
    m_isHTML = isHTML;
    m_screen->refresh();
}

// Includes what the user has typed so far, as each edit of the subject or body is written to the
// screen's message at once.
MailMessage MailComposeViewController::message() const
{
    return m_screen->message;
}

void MailComposeViewController::send()
{
    handOver(MailComposeResult::Sent);
}

// Takes the same path as send(): the same URL is opened, and only the result reported on success
// differs.
void MailComposeViewController::saveDraft()
{
    handOver(MailComposeResult::Saved);
}

void MailComposeViewController::cancel()
{
    finishWithResult(MailComposeResult::Cancelled);
}

void MailComposeViewController::handOver(MailComposeResult resultOnSuccess)
{
    // Checked here as well as in finishWithResult(), because by then a second click would already
    // have opened the message again.
    if (m_finished)
        return;
    // Success means that the opener accepted the URL; what the user then does in the mail program
    // is not reported back.
    if (openWithDesktop(mailtoUrl(message()))) {
        finishWithResult(resultOnSuccess);
        return;
    }
    finishWithResult(MailComposeResult::Failed,
                     platform::Error::make(kErrorDomain, kErrorHandlerUnavailable,
                                           QStringLiteral("No mail program could take the message.")));
}

void MailComposeViewController::finishWithResult(MailComposeResult result, const std::optional<platform::Error> &error)
{
    if (m_finished)
        return;
    // Set before the delegate is called, so a delegate that calls cancel() or send() from its
    // callback does not get a second result.
    m_finished = true;
    // A failure always carries an error, other results never do.
    std::optional<platform::Error> reported;
    // handOver() brings its own error; the general one stands in when a failure comes without. An
    // error passed with any other result is dropped.
    if (result == MailComposeResult::Failed)
        reported = error.value_or(platform::Error::make(kErrorDomain, kErrorSendFailed,
                                                        QStringLiteral("The message could not be sent.")));
    if (m_delegate)
        m_delegate->mailComposeController(*this, result, reported);
}

} // namespace platform::mail
