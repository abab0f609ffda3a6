/*
 * Shows one race's page from two records: m_event, which the opener hands in and the network calls
 * take, and m_eventDetail, the service's answer, which feeds the sections, the maps link,
 * registration and the badge counts. viewDidLoad asks for the detail; once the answer or a failure
 * is in, setupUI fills the sections and layoutSections stacks them, and later layout passes only
 * restack. The section accessors make their widget at the first call, so a caller need not care
 * about order. The network and share callbacks hold a QPointer, because the page may be gone when
 * they run.
 */
#include "app/features/events/detail/KovaEventDetailViewController.h"

#include "app/base/AppSettings.h"
#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/account/LoginManager.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/services/events/KovaEventSearchNetwork.h"
#include "app/features/events/detail/EventActivityItemProvider.h"
#include "app/features/events/detail/EventDetailStyle.h"
#include "app/features/events/detail/KovaEventAboutView.h"
#include "app/features/events/detail/KovaEventAddressView.h"
#include "app/features/events/detail/KovaEventDateView.h"
#include "app/features/events/detail/KovaEventOrganizerView.h"
#include "app/features/events/detail/KovaEventRegisterView.h"
#include "app/features/events/detail/KovaEventTitleView.h"
#include "app/features/events/detail/KovaPhotoScrollView.h"
#include "app/base/foundation/DateHelper.h"
#include "app/screenkit/global/IndicatorView.h"
#include "app/services/badges/BadgeManager.h"
#include "app/services/network/UrlOpener.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "app/screenkit/shell/TrainerBarColor.h"

#include "platform/mail/MailShareActivity.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/ScrollingPage.h"
#include "platform/text/WebAddressDetector.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/SystemShareSheet.h"
#include "platform/views/Button.h"

#include <QUrl>

#include <algorithm>

namespace {

// These measures feed setupUI and layoutSections. In a view 375 wide the sections are 375 - 2 * 18
// = 339 wide.
constexpr int kSideInset = 18;
constexpr int kTitleTop = 15;
constexpr int kTitleHeight = 80;
constexpr int kDateHeight = 62;
constexpr int kPhotoHeight = 228;
constexpr int kOrganizerHeight = 78;
constexpr int kBottomGap = 15;
constexpr int kBarButtonSide = 44;
constexpr int kFavoritedSuccessType = 1;

const QString kDatePattern = QStringLiteral("MM/dd/yyyy");
const QString kDisplayPattern = QStringLiteral("EEEE, MMMM dd, yyyy");

// "Tuesday, August 05, 2025" for "08/05/2025"; empty for a missing or
// unreadable date.
QString displayDate(const QString &text)
{
    return DateHelper::formatDateString(text, kDatePattern, kDisplayPattern).value_or(QString());
}

// Carries the image's scale over to the pixmap. Qt draws a pixmap at its pixel size divided by
// this ratio, so 88 pixels at scale 2 take up 44; without the ratio the icon would come out twice
// as large.
QPixmap detailPixmap(const platform::ui::Image &image)
{
    QPixmap pixmap = QPixmap::fromImage(image.bitmap());
    pixmap.setDevicePixelRatio(image.scale());
    return pixmap;
}

// The query item value with every character but the unreserved ones
// percent-encoded, so "&", "=", "#" and "+" stay inside the value.
QByteArray queryValue(const QString &value)
{
    // "Main St & 5th" becomes "Main%20St%20%26%205th", and the comma between two coordinates
    // becomes "%2C".
    return QUrl::toPercentEncoding(value);
}

} // namespace

KovaEventDetailViewController::KovaEventDetailViewController() = default;
// Defined here and not in the header: m_eventSearchNetwork is a unique_ptr to a class the header
// only declares, and deleting it needs the full type.
KovaEventDetailViewController::~KovaEventDetailViewController() = default;

void KovaEventDetailViewController::registerInStoryboard()
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    // Each call makes a new page. An instance loads its detail once and keeps it, so it serves one
    // race.
    const auto make = [] { return std::make_shared<KovaEventDetailViewController>(); };
    registry.registerController(kStoryboard, kIdentifier, make);
    registry.registerController(kIdentifier, kIdentifier, make);
}

// The event has to be set before the view loads: m_event is read here to start the request, and a
// later setEvent neither loads nor redraws anything.
void KovaEventDetailViewController::viewDidLoad()
{
    setupNavigationBar();
    QWidget *root = view();
    root->setAutoFillBackground(true);
    QPalette background = root->palette();
    background.setColor(QPalette::Window, Qt::white);
    root->setPalette(background);
    setTitle(QStringLiteral("Event"));

    auto back = platform::ui::BarButtonItem::withImage(
        detailPixmap(ImageGlobal::imageWithImageName(QStringLiteral("icBack"), QColor(Qt::white))),
        [this] { didClickLeftBarButtonItem(); });
    back->setProperty("accessibleName", QStringLiteral("Back"));
    navigationItem().setLeftBarButtonItem(back);
    // The custom item replaces the standard back button, because going back has two forms here,
    // which didClickLeftBarButtonItem chooses between.
    navigationItem().setHidesBackButton(true);
    // Builds the two right-hand buttons in the not-favourited state; the answer puts the real
    // state in later.
    setupFavoriteBarButtonItemWithFavorited(false);

    m_eventSearchNetwork = std::make_unique<KovaEventSearchNetwork>();
    m_indicatorView = IndicatorView::laxIndicatorViewInParent(root);
    if (!m_event) {
        // Nothing to load: the empty page.
        setupUI();
        // m_eventDetail stays null on this path, so setupUI fills the sections with empty values
        // and leaves the register bar disabled.
        return;
    }
    m_indicatorView->startAnimating();
    QPointer<KovaEventDetailViewController> self(this);
    // Three outcomes are told apart below: an error, a usable record, or neither. They all end in
    // setupUI, so the page gets built even after a failure.
    m_eventSearchNetwork->fetchEventDetail1WithEvent(
        m_event, [self](KovaEventPtr record, KovaEventSearchNetwork::Error error, const QString &action) {
            if (!self)
                return;
            if (self->m_indicatorView)
                self->m_indicatorView->stopAnimating();
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(action, kFailureLocation,
                                                           error->code != KovaEventSearchNetwork::kServiceRefusedCode);
            } else if (record) {
                // m_eventDetail is not assigned yet, so this changes only m_favorited and the
                // button; the record already holds the value.
                self->setupFavoriteBarButtonItemWithFavorited(record->isFavorite.toBool());
                self->m_eventDetail = record;
                // These four fields are taken from the opened event, whatever the answer holds in
                // them. They must be in place before the badge call reads assetId and setupUI
                // reads eventName.
                record->eventId = self->m_event->eventId;
                record->assetId = self->m_event->assetId;
                record->assetTypeId = self->m_event->assetTypeId;
                record->eventName = self->m_event->eventName;
                self->showBadgeForEvent(record->assetId, ActionView);
            } else {
                // An answer without a usable record (a race without
                // coordinates) is the service's failure: said as such, not
                // left as an empty page without a word.
                GlobalAlerts::alertAndLogFailureForServiceAction(action, kFailureLocation, false);
            }
            // Comes after m_eventDetail is assigned, since setupUI reads the detail from there and
            // not from the callback's record.
            self->setupUI();
        });
}

// The bar belongs to the navigation controller and is shared by the pages on its stack, so the
// colours are put on again at each appearance and not just at load. Outside a navigation
// controller there is nothing to style.
void KovaEventDetailViewController::setupNavigationBar()
{
    auto *navigation = navigationController();
    if (!navigation)
        return;
    platform::ui::NavigationBar *bar = navigation->navigationBar();
    platform::ui::NavigationBarAppearance appearance = bar->standardAppearance();
    const QColor nav = trainerBarColor();
    appearance.backgroundColor = nav;
    appearance.backgroundImage = detailPixmap(ImageGlobal::imageWithColor(nav, QSizeF(10, 10)));
    appearance.titleColor = Qt::white;
    bar->setStandardAppearance(appearance);
    // The same appearance serves both states, so the bar keeps its colour when the content reaches
    // its edge.
    bar->setScrollEdgeAppearance(appearance);
    bar->setTranslucent(false);
}

void KovaEventDetailViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    setupNavigationBar();
}

void KovaEventDetailViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
}

void KovaEventDetailViewController::viewDidLayoutSubviews()
{
    // layoutSections calls the section accessors, which would create the sections while the
    // request is still running. Layout passes before setupUI are therefore skipped; setupUI does
    // the first layout itself.
    if (m_uiSetUp)
        layoutSections();
}

// Keeps the favourite state in step in three places: m_favorited, which decides what the next tap
// does, the loaded record, and the button's icon and accessible name. The buttons are built at the
// first call; later calls only update them.
void KovaEventDetailViewController::setupFavoriteBarButtonItemWithFavorited(bool favorited)
{
    m_favorited = favorited;
    if (m_eventDetail)
        m_eventDetail->isFavorite = favorited;
    if (!m_favoriteButton) {
        // One custom view holds both bar buttons; share stands at the right edge.
        auto *holder = new QWidget;
        // Two squares of 44 give a holder 88 wide, with favourite at x 0 and share at x 44.
        holder->resize(2 * kBarButtonSide, kBarButtonSide);
        m_favoriteButton = new platform::ui::Button(holder);
        m_favoriteButton->setObjectName(QStringLiteral("favoriteButton"));
        m_favoriteButton->setGeometry(0, 0, kBarButtonSide, kBarButtonSide);
        connect(m_favoriteButton, &QAbstractButton::clicked, this, [this] { didClickFavoriteButton(); });
        m_shareButton = new platform::ui::Button(holder);
        m_shareButton->setObjectName(QStringLiteral("shareButton"));
        m_shareButton->setGeometry(kBarButtonSide, 0, kBarButtonSide, kBarButtonSide);
        m_shareButton->setImage(ImageGlobal::imageWithImageName(QStringLiteral("icShare"), QColor(Qt::white)));
        m_shareButton->setAccessibleName(QStringLiteral("Share"));
        connect(m_shareButton, &QAbstractButton::clicked, this, [this] { didClickShareButton(); });
        m_barItems = platform::ui::BarButtonItem::withCustomView(holder);
        navigationItem().setRightBarButtonItem(m_barItems);
    }
    m_favoriteButton->setImage(ImageGlobal::imageWithImageName(
        QStringLiteral("icFavorited"), favorited ? EventDetailStyle::favoritedRed() : EventDetailStyle::white()));
    // The accessible name tells what a tap will do, not the present state.
    m_favoriteButton->setAccessibleName(favorited ? QStringLiteral("Remove from Favorites")
                                                  : QStringLiteral("Add to Favorites"));
}

void KovaEventDetailViewController::didClickLeftBarButtonItem()
{
    if (m_isFromW4D1) {
        dismissViewControllerAnimated(true);
        return;
    }
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// A tap by a signed-out user only starts the login; with no completion passed, the favourite is
// not saved afterwards and needs another tap. Signed in, the button changes only once the service
// has confirmed, so a failed call leaves icon and state as they were.
void KovaEventDetailViewController::didClickFavoriteButton()
{
    auto &login = LoginManager::sharedInstance();
    if (!login.isLoggedIn()) {
        login.loginWithCompletion(nullptr);
        return;
    }
    if (!m_event || !m_eventSearchNetwork)
        return;
    if (m_indicatorView)
        m_indicatorView->startAnimating();
    QPointer<KovaEventDetailViewController> self(this);
    // The state shown at the moment of the tap picks the call: a favourite is deleted, anything
    // else is saved.
    if (m_favorited) {
        m_eventSearchNetwork->deleteEvent(m_event, [self](bool ok, KovaEventSearchNetwork::Error, const QString &) {
            if (!self)
                return;
            if (self->m_indicatorView)
                self->m_indicatorView->stopAnimating();
            if (ok)
                self->setupFavoriteBarButtonItemWithFavorited(false);
        });
        return;
    }
    m_eventSearchNetwork->saveEvent(m_event, [self](bool ok, KovaEventSearchNetwork::Error, const QString &) {
        if (!self)
            return;
        if (self->m_indicatorView)
            self->m_indicatorView->stopAnimating();
        if (!ok)
            return;
        // Only adding a favourite brings up the success view; removing one just changes the
        // button.
        KovaSuccessView::showInParentview(self->view(), kFavoritedSuccessType);
        self->setupFavoriteBarButtonItemWithFavorited(true);
    });
}

void KovaEventDetailViewController::didClickShareButton()
{
    QList<platform::ui::SystemShareSheet::ShareActivity> activities;
    // The mail entry is optional: forItems may give none, and the sheet then opens without it.
    if (auto mail = platform::mail::MailShareActivity::forItems(this))
        activities << *mail;
    QPointer<KovaEventDetailViewController> self(this);
    platform::ui::SystemShareSheet::showItems(
        std::make_shared<EventActivityItemProvider>(m_event),
        [self](const platform::ui::ShareSheetResult &result) {
            if (!self || !self->m_eventDetail)
                return;
            // A cancelled sheet or another activity, such as mail, is not counted.
            if (result.activityType == platform::ui::SystemShareSheet::kActivityPostToSocialNetwork
                && result.completed)
                self->showBadgeForEvent(self->m_eventDetail->assetId, ActionShare);
        },
        activities);
}

// Counting never holds up the page: signed out nothing is sent, a failed count is dropped by the
// empty error handler, and an answer without a badge shows nothing.
void KovaEventDetailViewController::showBadgeForEvent(const QString &assetId, int actionType)
{
    if (!LoginManager::sharedInstance().isLoggedIn())
        return;
    QPointer<KovaEventDetailViewController> self(this);
    BadgeManager::sharedInstance().increaseActionCountForEvent(
        assetId, actionType,
        [self](const std::shared_ptr<Badge> &badge) {
            if (self && badge)
                self->showNewEarnViewEventBadge(badge);
        },
        [](const platform::Error &) {});
}

void KovaEventDetailViewController::showNewEarnViewEventBadge(const std::shared_ptr<Badge> &badge)
{
    // The history's congratulation pop-up, which the program installs.
    auto congratulation = BadgePopUpProvider::current().badgeCongratulation(
        LoginManager::sharedInstance().loggedInUser(), badge, [] {});
    // The provider may return no pop-up, and then nothing is presented.
    if (congratulation)
        presentViewController(congratulation, true);
}

// Builds the address in two steps: the base comes from the app setting and has to pass the web
// address check, then the query is put on. An empty QUrl stands for every refusal, and openMaps
// takes it as nothing to open.
QUrl KovaEventDetailViewController::mapsUrl() const
{
    if (!m_eventDetail)
        return {};
    QUrl url(AppSettings::stringValue(kMapsURL), QUrl::StrictMode);
    if (!url.isValid() || !platform::ui::isOpenableWebAddress(url))
        return {};
    // "%f" writes six decimals, so latitude 40.5 and longitude -73.25 give "40.500000,-73.250000",
    // which goes into the query as "40.500000%2C-73.250000".
    const QByteArray query = "saddr=" + queryValue(m_eventDetail->eventAddress) + "&daddr="
                             + queryValue(QString::asprintf("%f,%f", m_eventDetail->latitude, m_eventDetail->longitude))
                             + "&z=10&t=s";
    // The values are encoded already, so strict parsing is used and does no repair on them. This
    // replaces a query the setting's address may carry.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

void KovaEventDetailViewController::openMaps()
{
    const QUrl url = mapsUrl();
    if (url.isValid())
        UrlOpener::current()->openURL(url);
}

// Needs the detail, a navigation controller and a registered page; if one is missing, nothing is
// pushed and nothing is counted.
void KovaEventDetailViewController::openRegistration()
{
    if (!m_eventDetail)
        return;
    auto *navigation = navigationController();
    auto page = platform::ui::StoryboardRegistry::shared().instantiate(kRegistrationStoryboard,
                                                                       kRegistrationIdentifier);
    if (!navigation || !page)
        return;
    // Set by property name, so the page's class need not be known here, and set before the push,
    // so the page has its address by the time it is shown. The temporary Latin-1 array lives until
    // the call ends, which is as long as the name pointer is needed.
    page->setProperty(kRegistrationUrlProperty.toLatin1().constData(), m_eventDetail->eventRegistrationURL);
    navigation->pushViewController(page, true);
    showBadgeForEvent(m_eventDetail->assetId, ActionRegister);
}

namespace {

// Tab reads the page top to bottom, then its bar: the sections' controls
// were made as their content came, not in the order they show.
void orderTabStops(QWidget *content, QWidget *bar)
{
    QList<QWidget *> stops;
    for (QWidget *widget : content->findChildren<QWidget *>()) {
        // A widget with a focus proxy hands its focus on, so the proxy is the stop to order and
        // the widget itself is left out.
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            stops << widget;
    }
    // Positions are mapped to the content widget because the controls sit inside different
    // sections, each with its own origin. Lower y comes first, then lower x: (18, 95) goes before
    // (18, 300), which goes before (200, 300). Widgets at the same point keep the order
    // findChildren gave.
    std::stable_sort(stops.begin(), stops.end(), [content](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(content, QPoint()), pb = b->mapTo(content, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // Each call puts the second widget right after the first, so linking neighbours from the top
    // chains the whole list. With fewer than two stops the loop does not run.
    for (qsizetype i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
    // The register button lies outside the scrolled content, so findChildren does not reach it and
    // it is linked on at the end.
    if (!stops.isEmpty() && bar)
        QWidget::setTabOrder(stops.last(), bar);
}

} // namespace

// Makes the scroll view at the first call and settles the stacking of its siblings. The member is
// a QPointer, so it reads null again if Qt deletes the widget.
platform::ui::ScrollView *KovaEventDetailViewController::scrollView()
{
    if (!m_scrollView) {
        // The bar has to exist before it can be raised below.
        registerView();
        m_scrollView = new platform::ui::ScrollView(view());
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        platform::ui::ScrollingPage::make(m_scrollView);
        // Qt keeps a child hidden when it is added to a parent already on screen, until it is
        // shown explicitly.
        m_scrollView->show();
        // A new child lands on top of its siblings, so the bar is lifted back over the scroll
        // view, and the indicator after it, to end up in front of both.
        m_registerView->raise();
        if (m_indicatorView)
            m_indicatorView->raise();
    }
    return m_scrollView;
}

KovaEventRegisterView *KovaEventDetailViewController::registerView()
{
    if (!m_registerView) {
        m_registerView = new KovaEventRegisterView(view());
        QPointer<KovaEventDetailViewController> self(this);
        m_registerView->setSelectBlock([self] {
            if (self)
                self->openRegistration();
        });
        // Stays disabled until setupUI has a detail that allows registration.
        m_registerView->setEnabled(false);
    }
    return m_registerView;
}

// Like the sections below, it is made inside the scroll view's content widget so that it scrolls
// along; asking for it first also creates the scroll view and the bar.
KovaEventTitleView *KovaEventDetailViewController::titleView()
{
    if (!m_titleView)
        m_titleView = new KovaEventTitleView(scrollView()->contentView());
    return m_titleView;
}

KovaEventDateView *KovaEventDetailViewController::dateView()
{
    if (!m_dateView)
        m_dateView = new KovaEventDateView(scrollView()->contentView());
    return m_dateView;
}

KovaEventDateView *KovaEventDetailViewController::registrationDateView()
{
    // The same class as the event date; setupUI tells the two apart by title and icon.
    if (!m_registrationDateView)
        m_registrationDateView = new KovaEventDateView(scrollView()->contentView());
    return m_registrationDateView;
}

KovaPhotoScrollView *KovaEventDetailViewController::photoScrollView()
{
    if (!m_photoScrollView)
        m_photoScrollView = new KovaPhotoScrollView(scrollView()->contentView());
    return m_photoScrollView;
}

KovaEventAboutView *KovaEventDetailViewController::aboutView()
{
    if (!m_aboutView)
        m_aboutView = new KovaEventAboutView(scrollView()->contentView());
    return m_aboutView;
}

KovaEventAddressView *KovaEventDetailViewController::addressView()
{
    if (!m_addressView) {
        m_addressView = new KovaEventAddressView(scrollView()->contentView());
        QPointer<KovaEventDetailViewController> self(this);
        // A tap on the address goes to openMaps, which does nothing when there is no valid maps
        // address.
        m_addressView->setSelectBlock([self] {
            if (self)
                self->openMaps();
        });
    }
    return m_addressView;
}

KovaEventOrganizerView *KovaEventDetailViewController::organizerView()
{
    if (!m_organizerView)
        m_organizerView = new KovaEventOrganizerView(scrollView()->contentView());
    return m_organizerView;
}

// Fills each section from the detail, or with empty values when there is none, and then does the
// first layout. Widths go in before the content; final positions and heights are left to
// layoutSections.
void KovaEventDetailViewController::setupUI()
{
    const KovaEventPtr detail = m_eventDetail;
    const int width = view()->width();
    const int inner = width - 2 * kSideInset;
    scrollView();

    KovaEventTitleView *title = titleView();
    title->resize(inner, kTitleHeight);
    title->setLogoName(detail ? detail->eventImageURL : QString());
    title->setTitle(detail ? detail->eventName : QString());
    title->show();

    KovaEventDateView *date = dateView();
    date->resize(inner, kDateHeight);
    date->setTitle(QStringLiteral("DATE"));
    date->setImageName(QStringLiteral("icDateeventDetail.png"));
    date->setDate(detail ? displayDate(detail->eventDate) : QString());
    date->show();

    KovaEventDateView *closing = registrationDateView();
    closing->resize(inner, kDateHeight);
    closing->setTitle(QStringLiteral("REGISTRATION CLOSING DATE"));
    closing->setDate(detail ? displayDate(detail->eventCloseDate) : QString());
    closing->setImageName(QStringLiteral("icDateRegistration.png"));
    closing->show();

    KovaPhotoScrollView *photos = photoScrollView();
    photos->resize(inner, kPhotoHeight);
    photos->show(); // hidden again when there is no photo
    photos->setAssetImages(detail ? detail->assetImages : QList<std::shared_ptr<KovaAssetImages>>());

    KovaEventAboutView *about = aboutView();
    // The height starts at 0 and is not a constant as in the other fixed sections: layoutSections
    // reads it back from the view after the text is set.
    about->resize(inner, 0);
    about->setAbout(detail ? detail->actualAbout() : QString());

    KovaEventAddressView *address = addressView();
    address->resize(inner, 0);
    address->show(); // hidden again when there is no address
    address->setAddress(detail ? detail->actualAddress() : QString());
    if (detail)
        address->setCenterCoordinate({detail->latitude, detail->longitude});

    KovaEventOrganizerView *organizer = organizerView();
    organizer->resize(inner, kOrganizerHeight);
    organizer->show(); // hidden again with neither name nor link
    organizer->setOrganizer(detail ? detail->organizationName : QString());
    organizer->setLink(detail ? detail->homePageUrlAdr : QString());

    KovaEventRegisterView *bar = registerView();
    bar->show();
    // Without a detail the bar is disabled; with one, the record's own registerButtonEnabled
    // decides.
    bar->setEnabled(detail && detail->registerButtonEnabled());

    m_uiSetUp = true;
    // Recorded before the layout below, so that layoutSections sees no change of width and does
    // not set the description a second time.
    m_laidOutWidth = width;
    layoutSections();
}

// Stacks the sections from top to bottom with a running y, where a section without content adds
// nothing. It runs at the end of setupUI and again on each later layout pass, so it must give the
// same result when repeated.
void KovaEventDetailViewController::layoutSections()
{
    QWidget *root = view();
    const int width = root->width();
    const int inner = width - 2 * kSideInset;
    KovaEventRegisterView *bar = registerView();
    // The bar takes the bottom 54 and the scroll view the rest: in a view 667 high the bar starts
    // at 613 and the scroll view is 613 high.
    bar->setGeometry(0, root->height() - kBarHeight, width, kBarHeight);
    platform::ui::ScrollView *scroll = scrollView();
    scroll->setGeometry(0, 0, width, bar->y());

    const bool widthChanged = width != m_laidOutWidth;
    m_laidOutWidth = width;
    // The fixed part runs 15 + 80 = 95 for the date, 157 for the closing date and 219 for the
    // photos. With photos the description starts at 219 + 228 = 447, without them at 219.
    int y = kTitleTop;
    titleView()->setGeometry(kSideInset, y, inner, kTitleHeight);
    y += kTitleHeight;
    dateView()->setGeometry(kSideInset, y, inner, kDateHeight);
    y += kDateHeight;
    registrationDateView()->setGeometry(kSideInset, y, inner, kDateHeight);
    y += kDateHeight;
    KovaPhotoScrollView *photos = photoScrollView();
    const int photoHeight = photos->assetImages().isEmpty() ? 0 : kPhotoHeight;
    photos->setGeometry(kSideInset, y, inner, photoHeight);
    y += photoHeight;
    KovaEventAboutView *about = aboutView();
    about->setGeometry(kSideInset, y, inner, about->height());
    // On a new width the same text is set again once that width is in place, and y takes the
    // height only afterwards, so a change of height moves the sections below. Blank text is left
    // alone.
    if (widthChanged && !about->about().trimmed().isEmpty())
        about->setAbout(about->about());
    y += about->isHidden() ? 0 : about->height();
    KovaEventAddressView *address = addressView();
    // The address view works out its own height for the given width; the fraction is cut off to
    // stay on whole pixels.
    const int addressHeight = int(address->actualHeightWithWidth(inner));
    address->setGeometry(kSideInset, y, inner, addressHeight);
    y += addressHeight;
    KovaEventOrganizerView *organizer = organizerView();
    const int organizerHeight = organizer->isHidden() ? 0 : kOrganizerHeight;
    organizer->setGeometry(kSideInset, y, inner, organizerHeight);
    y += organizerHeight;
    // The content is at least as high as the scroll view. With 613 visible, sections ending at 900
    // give 915, while sections ending at 400 give 613 and not 415.
    scroll->setContentSize(QSizeF(width, std::max(bar->y(), y + kBottomGap)));
    // Comes last because the tab order is worked out from the positions just set.
    orderTabStops(scroll->contentView(), bar->registerButton());
}
