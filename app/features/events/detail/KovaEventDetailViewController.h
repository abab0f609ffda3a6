#pragma once

#include "app/services/events/KovaEvent.h"
#include "app/services/events/MovaraEvent.h"
#include "app/screenkit/global/IndicatorView.h"

#include "platform/views/Button.h"

#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

class Badge;
class KovaEventAboutView;
class KovaEventAddressView;
class KovaEventDateView;
class KovaEventOrganizerView;
class KovaEventRegisterView;
class KovaEventSearchNetwork;
class KovaEventTitleView;
class KovaPhotoScrollView;
namespace platform::ui {
class BarButtonItem;
class ScrollView;
}

// One race's page: logo and name, the event and closing dates, the photo
// strip, the description, the address with its map, the organiser and the
// register bar at the bottom; favourite and share in the navigation bar.
//
// Opening: the storyboard registry makes it under "Main" (or
// "KovaEventDetailViewController") / "KovaEventDetailViewController"; the
// opener then sets the properties "event" (a MovaraEventPtr in a QVariant,
// required) and "isFromW4D1" (bool: opened inside the race sign-up
// prompt's modal stack, whose whole stack the back button then closes),
// or calls setEvent()/setIsFromW4D1() on the class, and pushes it.
//
// The detail is requested once, when the view loads; the sections are
// built once, after the answer, whether it came or failed (then they are
// empty and the bar is disabled). Signed in, viewing, a completed
// social-network post and registering are counted through the badge
// manager, and a badge earned shows its congratulation. Register pushes
// the screen registered as "RegistrationViewController" with its
// "registrationUrl" property set. The maps link goes to the app setting
// kMapsURL's host with each query item encoded on its own.
class KovaEventDetailViewController : public platform::ui::ViewController
{
    Q_OBJECT
    Q_PROPERTY(MovaraEventPtr event READ event WRITE setEvent)
    Q_PROPERTY(bool isFromW4D1 READ isFromW4D1 WRITE setIsFromW4D1)

public:
    static inline const QString kStoryboard = QStringLiteral("Main");
    static inline const QString kIdentifier = QStringLiteral("KovaEventDetailViewController");
    static inline const QString kRegistrationStoryboard = QStringLiteral("RegistrationViewController");
    static inline const QString kRegistrationIdentifier = QStringLiteral("RegistrationViewController");
    static inline const QString kRegistrationUrlProperty = QStringLiteral("registrationUrl");
    // The app setting with the maps web address (https, with a host).
    static inline const QString kMapsURL = QStringLiteral("EventMapsURL");
    static inline const QString kFailureLocation = QStringLiteral("SearchViewController");
    static constexpr int kBarHeight = 54;
    enum ActionType { ActionView = 0, ActionShare = 1, ActionRegister = 2 };

    KovaEventDetailViewController();
    ~KovaEventDetailViewController() override;

    // Registers the page under both storyboard names.
    static void registerInStoryboard();

    MovaraEventPtr event() const { return m_event; }
    void setEvent(const MovaraEventPtr &event) { m_event = event; }
    bool isFromW4D1() const { return m_isFromW4D1; }
    void setIsFromW4D1(bool value) { m_isFromW4D1 = value; }
    KovaEventPtr eventDetail() const { return m_eventDetail; }

    void didClickLeftBarButtonItem();
    void didClickFavoriteButton();
    void didClickShareButton();
    void setupFavoriteBarButtonItemWithFavorited(bool favorited);
    void showBadgeForEvent(const QString &assetId, int actionType);
    void showNewEarnViewEventBadge(const std::shared_ptr<Badge> &badge);
    // The maps web address for the loaded detail; empty without one.
    QUrl mapsUrl() const;

    platform::ui::Button *favoriteButton() const { return m_favoriteButton; }
    platform::ui::Button *shareButton() const { return m_shareButton; }
    IndicatorView *indicatorView() const { return m_indicatorView; }
    platform::ui::ScrollView *scrollView();
    KovaEventTitleView *titleView();
    KovaEventDateView *dateView();
    KovaEventDateView *registrationDateView();
    KovaPhotoScrollView *photoScrollView();
    KovaEventAboutView *aboutView();
    KovaEventAddressView *addressView();
    KovaEventOrganizerView *organizerView();
    KovaEventRegisterView *registerView();
    bool isUiSetUp() const { return m_uiSetUp; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setupNavigationBar();
    void setupUI();
    void layoutSections();
    void openRegistration();
    void openMaps();

    MovaraEventPtr m_event;
    KovaEventPtr m_eventDetail;
    bool m_isFromW4D1 = false;
    bool m_favorited = false;
    bool m_uiSetUp = false;
    int m_laidOutWidth = -1;
    std::unique_ptr<KovaEventSearchNetwork> m_eventSearchNetwork;
    QPointer<IndicatorView> m_indicatorView;
    QPointer<platform::ui::Button> m_favoriteButton;
    QPointer<platform::ui::Button> m_shareButton;
    std::shared_ptr<platform::ui::BarButtonItem> m_barItems;
    QPointer<platform::ui::ScrollView> m_scrollView;
    QPointer<KovaEventTitleView> m_titleView;
    QPointer<KovaEventDateView> m_dateView;
    QPointer<KovaEventDateView> m_registrationDateView;
    QPointer<KovaPhotoScrollView> m_photoScrollView;
    QPointer<KovaEventAboutView> m_aboutView;
    QPointer<KovaEventAddressView> m_addressView;
    QPointer<KovaEventOrganizerView> m_organizerView;
    QPointer<KovaEventRegisterView> m_registerView;
};
