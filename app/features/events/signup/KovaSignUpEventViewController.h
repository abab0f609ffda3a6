#pragma once

#include "app/services/events/KovaEventSearchNetwork.h"
#include "app/services/events/MovaraEvent.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "app/features/events/screens/KovaEventLoadingView.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

#include <QPointer>

#include <memory>

class KovaEventNameView;
class QLabel;
namespace platform::ui {
class Button;
} // namespace platform::ui

// The race sign-up prompt the post-workout chain pushes after the first
// workout of week 4: it searches near the user for races of the edition's
// distance six to twelve weeks ahead, shows the first whose registration is
// open ("reg-open" in any case), and opens its event page on Sign Up. With
// nothing to show it presents the educational panel, whose dismissal ends
// the post-workout stack.
//
// The search follows the stored place, else "USA" everywhere and then the
// device's place once known; only the search started last is shown.
class KovaSignUpEventViewController : public KovaTrainerBackgroundViewController
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("KovaSignUpEventViewController");
    // Puts the prompt into the storyboard registry where the post-workout
    // chain looks for it.
    static void registerInStoryboard();

    KovaSignUpEventViewController();
    ~KovaSignUpEventViewController() override;

    // Searching shows the loading view; otherwise the event and the button.
    void setupViewsByStart(bool searching);
    // The first row whose registration status is "reg-open", any case.
    MovaraEventPtr findFirstOpenEvent() const;
    void didClickSignUpButton();
    void didClickCloseButton();

    const MovaraEventList &events() const { return m_events; }
    MovaraSearchSettingsPtr currentSearchSettings() const { return m_currentSearchSettings; }
    QLabel *subTitleLabel() const { return m_subTitleLabel; }
    KovaEventNameView *eventNameView() const { return m_eventNameView; }
    KovaEventLoadingView *eventLoadingView() const { return m_eventLoadingView; }
    platform::ui::Button *signUpButton() const { return m_signUpButton; }
    platform::ui::Button *closeButton() const { return m_closeButton; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void fetchEvents();
    void performSearch();
    void reloadEventsWithRefresh(bool refresh);
    void fetchRegular(bool refresh, quint64 search, std::shared_ptr<MovaraEventList> results);
    void searchCompleted();
    void showNoSingleSearchPage();
    void closePopUp(bool animated);

    QLabel *m_signUpLabel = nullptr;
    QLabel *m_subTitleLabel = nullptr;
    KovaEventNameView *m_eventNameView = nullptr;
    KovaEventLoadingView *m_eventLoadingView = nullptr;
    platform::ui::Button *m_signUpButton = nullptr;
    platform::ui::Button *m_closeButton = nullptr;
    std::unique_ptr<KovaEventSearchNetwork> m_eventSearchNetworkColorRun;
    std::unique_ptr<KovaEventSearchNetwork> m_eventSearchNetworkRegular;
    qint64 m_searchType = KovaEventSearchNetwork::Regular;
    MovaraSearchSettingsPtr m_currentSearchSettings;
    MovaraEventList m_events;
    // Each search gets the next number; a completion of an older one is
    // dropped, so the search started last is the one shown.
    quint64 m_search = 0;
    bool m_waitsForPlace = false;
};
