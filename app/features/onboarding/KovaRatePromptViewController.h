#pragma once

#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/mail/MailComposeViewController.h"

#include <QString>

class QLabel;
class TapLinkLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// Asks the user to rate the app in the store, or to mail their ideas to
// support. Pushed after a few finished workouts while the app is not rated.
class KovaRatePromptViewController : public KovaTrainerBackgroundViewController,
                                     public platform::mail::MailComposeViewControllerDelegate
{
    Q_OBJECT

public:
    // Design values (points at 320 x 568), scaled by rateHeight().
    static constexpr double kLoveLabelTop = 102;
    static constexpr double kRateLabelTop = 87;
    static constexpr double kStarViewTop = 23;
    static constexpr double kRateButtonTop = 39;
    static constexpr double kEmailLabelBottom = 82;

    static inline const QString kEmailText =
        QStringLiteral("Have ideas for improvements? We want to know!\nEmail us at\n");
    static inline const QString kMailSubject = QStringLiteral("KOVA App Feedback");

    // Marks the app rated, opens the store page and leaves.
    void didClickRateButton();
    // Leaves; the prompt comes again at the next of its workouts.
    void didClickCloseButton();
    // A feedback mail to support, or an alert when no mail can be sent.
    void eMailSupport();
    void mailComposeController(platform::mail::MailComposeViewController &controller,
                               platform::mail::MailComposeResult result,
                               const std::optional<platform::Error> &error) override;

    // The feedback mail's body: room to write, then what support needs to
    // know about the app and the device.
    static QString feedbackBody();

    QString email() const { return m_email; }
    platform::ui::Button *rateButton() const { return m_rateButton; }
    platform::ui::Button *closeButton() const { return m_closeButton; }
    TapLinkLabel *emailLabel() const { return m_emailLabel; }

    // The layout's current spaces, in points.
    double loveLabelTopConstraint() const { return m_loveLabelTopConstraint; }
    double rateLabelTopConstraint() const { return m_rateLabelTopConstraint; }
    double starViewTopConstraint() const { return m_starViewTopConstraint; }
    double rateButtonTopConstraint() const { return m_rateButtonTopConstraint; }
    double emailLabelBottomConstraint() const { return m_emailLabelBottomConstraint; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_email;
    QLabel *m_loveLabel = nullptr;
    QLabel *m_rateLabel = nullptr;
    platform::ui::ImageView *m_starView = nullptr;
    platform::ui::Button *m_rateButton = nullptr;
    platform::ui::Button *m_closeButton = nullptr;
    TapLinkLabel *m_emailLabel = nullptr;
    double m_loveLabelTopConstraint = kLoveLabelTop;
    double m_rateLabelTopConstraint = kRateLabelTop;
    double m_starViewTopConstraint = kStarViewTop;
    double m_rateButtonTopConstraint = kRateButtonTop;
    double m_emailLabelBottomConstraint = kEmailLabelBottom;
};
