#pragma once

#include "platform/mail/MailComposeViewController.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/AttributedTextView.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/ViewController.h"
#include "platform/views/Button.h"

#include <QPointer>
#include <QString>

// One of three fixed texts: the Terms and Conditions when
// displayTermsConditions is set, else the sound help when displayAudioTips
// is set, else the maker's About text. About and Terms show in a read-only
// text view whose links, drawn in the current trainer's header colour, open
// outside the app (https and http only); the sound help is a scrolling page
// that ends with a button for the support mail (no "Having trouble?" alert
// before it). Opened by the settings screens through the storyboard
// registry. Main thread only.
class SettingsAboutView : public platform::ui::ViewController,
                          private platform::mail::MailComposeViewControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString kStoryboard = QStringLiteral("SettingsStoryboard");
    static inline const QString kIdentifier = QStringLiteral("SettingsAboutView");

    static constexpr double kTextInsetTop = 10;
    static constexpr double kTextInsetSide = 15;

    SettingsAboutView() = default;
    ~SettingsAboutView() override;

    static void registerInStoryboard();
    static bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }

    bool displayTermsConditions() const { return m_displayTermsConditions; }
    void setDisplayTermsConditions(bool value) { m_displayTermsConditions = value; }
    bool displayAudioTips() const { return m_displayAudioTips; }
    void setDisplayAudioTips(bool value) { m_displayAudioTips = value; }
    // Kept for callers; nothing reads it.
    bool launchFromWorkout() const { return m_launchFromWorkout; }
    void setLaunchFromWorkout(bool value) { m_launchFromWorkout = value; }
    // A presented screen gets a Done item on the left that dismisses it.
    bool launchFromMain() const { return m_launchFromMain; }
    void setLaunchFromMain(bool value) { m_launchFromMain = value; }

    static platform::ui::AttributedString aboutAtrributedStringFor5k();
    static platform::ui::AttributedString termsAndConditionsAtrributedStringFor5k();

    platform::ui::AttributedTextView *contentTextView() const { return m_contentTextView; }
    platform::ui::ScrollView *helpScrollView() const { return m_helpScrollView; }
    platform::ui::Button *helpEmailUsBtn() const { return m_helpEmailUsBtn; }

    void dismiss();
    void emailUsClicked();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void mailComposeController(platform::mail::MailComposeViewController &controller,
                               platform::mail::MailComposeResult result,
                               const std::optional<platform::Error> &error) override;
    void buildHelpContent();
    void layoutHelpContent();

    bool m_displayTermsConditions = false;
    bool m_displayAudioTips = false;
    bool m_launchFromWorkout = false;
    bool m_launchFromMain = false;

    QPointer<platform::ui::AttributedTextView> m_contentTextView;
    QPointer<platform::ui::ScrollView> m_helpScrollView;
    QPointer<platform::ui::Button> m_helpEmailUsBtn;
    QList<QPointer<QWidget>> m_helpLabels;
};
