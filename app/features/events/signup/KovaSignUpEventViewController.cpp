/*
 * Finds one race whose registration is open and offers it for sign-up, or presents a panel in its
 * place. viewDidLoad builds the widgets and starts fetchEvents, which settles the place to search;
 * performSearch saves the settings, and reloadEventsWithRefresh numbers the search and runs it in
 * one or two requests. Their rows meet in one list, which fetchRegular copies to m_events on
 * success before searchCompleted picks the row to show. The location picker and the requests may
 * answer after the prompt is gone, so their callbacks hold it through a QPointer, and request
 * answers also compare their number with m_search.
 */
#include "app/features/events/signup/KovaSignUpEventViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/postworkout/KovaWorkoutBasePopModalViewController.h"
#include "app/services/events/GPSLocationPicker.h"
#include "app/features/events/screens/EventDetailScreen.h"
#include "app/features/events/signup/KovaEventNameView.h"
#include "app/screenkit/global/Shared.h"
#include "app/services/history/UserData.h"
#include "app/services/AppContext.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/features/events/detail/EventDetailStyle.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/dispatch/Clock.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>

namespace {

const QString kNoConnectionTitle = QStringLiteral("No Internet Connection");
const QString kNoConnectionMessage =
    QStringLiteral("Please connect to the Internet via WiFi or a cellular network to search for activities.");
const QString kNoResultsTitle = QStringLiteral("No Results Found");
const QString kNoResultsMessage = QStringLiteral("Please try changing your search criteria or settings.");
const QString kAlertLocation = QStringLiteral("SearchViewController");
const QString kOpenStatus = QStringLiteral("reg-open");

// Design points of the 320 x 568 layout; the four spacings scale with the
// screen's height.
constexpr double kSignUpLabelTop = 77;
// This spacing and the next count from the bottom of the widget above; kCloseBottom counts up from
// the bottom edge of the view.
constexpr double kSubTitleTop = 30;
constexpr double kNameViewTop = 40;
constexpr double kCloseBottom = 81;
// Unscaled from here on: a taller screen gets wider gaps, not larger buttons.
constexpr int kSideMargin = 20;
constexpr int kNameViewHeight = 100;
constexpr int kButtonWidth = 240;
constexpr int kButtonHeight = 44;

} // namespace

void KovaSignUpEventViewController::registerInStoryboard()
{
    // The factory builds a new controller on each call, so no prompt starts with the events or the
    // search number of an earlier one.
    platform::ui::StoryboardRegistry::shared().registerController(
        KovaWorkoutBasePopModalViewController::kSignUpEventStoryboard,
        KovaWorkoutBasePopModalViewController::kSignUpEventIdentifier,
        [] { return std::make_shared<KovaSignUpEventViewController>(); });
}

KovaSignUpEventViewController::KovaSignUpEventViewController() = default;

KovaSignUpEventViewController::~KovaSignUpEventViewController()
{
    // The picker is shared and outlives this controller. It is stopped only while this prompt
    // still waits for a place, so that closing the prompt later does not cut off a search started
    // elsewhere.
    if (m_waitsForPlace)
        GPSLocationPicker::shareGPSLocationPicker().stop();
}

void KovaSignUpEventViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    hideBgImageView();
    const QColor background = trainerBarColor(QColor(0x1d, 0x35, 0x57));
    // A plain child QWidget does not paint its palette's Window colour unless autoFillBackground
    // is on.
    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, background);
    view()->setPalette(palette);

    // Two fetchers, because one search may need both: the first gets its type anew in
    // reloadEventsWithRefresh, the second stays Regular.
    m_eventSearchNetworkColorRun = std::make_unique<KovaEventSearchNetwork>();
    m_eventSearchNetworkRegular = std::make_unique<KovaEventSearchNetwork>();
    m_eventSearchNetworkColorRun->setIsFromW4D1(true);
    m_eventSearchNetworkRegular->setIsFromW4D1(true);
    m_eventSearchNetworkRegular->setSearchType(KovaEventSearchNetwork::Regular);

    m_signUpLabel = ScreenLabel::make(
        view(),
        {.font = platform::ui::BundledFont::boldSystemFont(24), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_signUpLabel->setText(QStringLiteral("Sign up for a race!"));
    m_subTitleLabel = ScreenLabel::make(
        view(), {.font = platform::ui::BundledFont::systemFont(16), .alignment = Qt::AlignCenter, .wordWrap = true});
    // The same distance text is what fetchEvents searches for, so the sentence and the search
    // speak of the same race.
    m_subTitleLabel->setText(
        QStringLiteral("This %1 takes place after you finish your training. Make the commitment to yourself!")
            .arg(Shared::string5Kor10K()));

    m_eventNameView = new KovaEventNameView(view());
    m_eventLoadingView = new KovaEventLoadingView(view());

    m_signUpButton = new platform::ui::Button(view());
    m_signUpButton->setTitle(QStringLiteral("Sign Up"));
    m_signUpButton->setTitleFont(EventDetailStyle::registerTitleFont());
    m_signUpButton->setTitleColor(Qt::white);
    m_signUpButton->setBackgroundColor(EventDetailStyle::registerOrange());
    // Rounded to half its height, clipped to its bounds.
    m_signUpButton->setCornerRadius(kButtonHeight / 2.0);
    QObject::connect(m_signUpButton, &QAbstractButton::clicked, this, [this] { didClickSignUpButton(); });

    m_closeButton = new platform::ui::Button(view());
    m_closeButton->setTitle(QStringLiteral("No Thanks"));
    m_closeButton->setTitleFont(platform::ui::BundledFont::systemFont(15));
    m_closeButton->setTitleColor(Qt::white);
    QObject::connect(m_closeButton, &QAbstractButton::clicked, this, [this] { didClickCloseButton(); });

    // These come last: fetchEvents may present the panel or raise an alert at once, and what
    // follows it touches the widgets made above.
    setupViewsByStart(true);
    fetchEvents();
}

void KovaSignUpEventViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    // Hidden on each appearance, because didClickSignUpButton shows the bar for the event page and
    // the user may come back from there.
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void KovaSignUpEventViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    const double rate = rateHeight();
    const int width = view()->width();
    const int textWidth = width - 2 * kSideMargin;
    // Each widget is placed from the one above. At rate 1 the title covers y 77 to 108;
    // QRect::bottom() is the last row inside, so + 1 gives 109 and the subtitle starts at 109 + 30
    // = 139.
    const int signUpTop = qRound(kSignUpLabelTop * rate);
    m_signUpLabel->setGeometry(kSideMargin, signUpTop, textWidth, 32);
    const int subTitleTop = m_signUpLabel->geometry().bottom() + 1 + qRound(kSubTitleTop * rate);
    // The height follows the wrapped text, so everything placed from the subtitle moves down when
    // it needs another line.
    m_subTitleLabel->setGeometry(kSideMargin, subTitleTop, textWidth, m_subTitleLabel->heightForWidth(textWidth));
    const int nameTop = m_subTitleLabel->geometry().bottom() + 1 + qRound(kNameViewTop * rate);
    m_eventNameView->setGeometry(kSideMargin, nameTop, textWidth, kNameViewHeight);
    m_eventLoadingView->setGeometry(m_eventNameView->geometry());
    m_signUpButton->setGeometry((width - kButtonWidth) / 2, m_eventNameView->geometry().bottom() + 1 + 24,
                                kButtonWidth, kButtonHeight);
    const int closeHeight = 30;
    // Measured from the bottom edge: at rate 1 on a height of 568 the top is 568 - 81 - 30 = 457.
    m_closeButton->setGeometry((width - 120) / 2, view()->height() - qRound(kCloseBottom * rate) - closeHeight, 120,
                               closeHeight);
}

void KovaSignUpEventViewController::setupViewsByStart(bool searching)
{
    // For a caller that comes before the view is loaded: the widgets used below are made in
    // viewDidLoad and are null until then.
    view();
    m_eventLoadingView->setVisible(searching);
    if (searching)
        m_eventLoadingView->activityIndicatorView()->startAnimating();
    else
        m_eventLoadingView->activityIndicatorView()->stopAnimating();
    m_signUpButton->setVisible(!searching);
    m_eventNameView->setVisible(!searching);
}

MovaraEventPtr KovaSignUpEventViewController::findFirstOpenEvent() const
{
    // List order decides. A featured row, when there is one, sits at index 0 and so wins over the
    // regular rows if it is open; null rows are skipped.
    for (const MovaraEventPtr &event : m_events) {
        if (event && event->regStatus.compare(kOpenStatus, Qt::CaseInsensitive) == 0)
            return event;
    }
    return nullptr;
}

void KovaSignUpEventViewController::fetchEvents()
{
    if (!Global::isOnline()) {
        showNoSingleSearchPage();
        GlobalAlerts::alertWithTitle(kNoConnectionTitle, kNoConnectionMessage);
        return;
    }
    // Loaded once and then kept: the picker's answer later changes this same object. The search
    // text is overwritten whatever was stored.
    if (!m_currentSearchSettings)
        m_currentSearchSettings = MovaraSearchSettings::searchSettings();
    m_currentSearchSettings->searchString = Shared::string5Kor10K();
    // A name made only of blanks counts as no place.
    if (!m_currentSearchSettings->locationName.trimmed().isEmpty()) {
        performSearch();
        return;
    }
    m_currentSearchSettings->locationName = QStringLiteral("USA");
    m_currentSearchSettings->searchScope = MovaraSearchSettings::kScopeEverywhere;
    // With the permission undecided or denied the picker is not started and the "USA" search goes
    // out at once. In any other state the first search waits for the picker's answer.
    const auto status = platform::LocationAuthorization::status();
    if (status == platform::LocationAuthorizationStatus::notDetermined
        || status == platform::LocationAuthorizationStatus::denied) {
        performSearch();
        return;
    }
    QPointer<KovaSignUpEventViewController> weakSelf(this);
    // Set before the start, so that an answer arriving during the call itself can clear it without
    // being overwritten afterwards.
    m_waitsForPlace = true;
    GPSLocationPicker::shareGPSLocationPicker().startLocationAndCompletion(
        [weakSelf](LocationPtr location, const std::optional<platform::Error> &error) {
            if (!weakSelf)
                return;
            // Each answer searches: a failure near "USA" while the picker
            // keeps looking, a place near it (and the picker stops).
            if (!error && location) {
                // Scope, location and name change together, since the object still holds the "USA"
                // everywhere values set above.
                const MovaraSearchSettingsPtr settings = weakSelf->m_currentSearchSettings;
                settings->searchScope = MovaraSearchSettings::kScopeLocal;
                settings->location = location;
                settings->locationName = location->name;
                weakSelf->m_waitsForPlace = false;
                GPSLocationPicker::shareGPSLocationPicker().stop();
            }
            weakSelf->performSearch();
        });
}

void KovaSignUpEventViewController::performSearch()
{
    // Checked again because the picker may answer long after fetchEvents looked at the connection.
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kNoConnectionTitle, kNoConnectionMessage);
        showNoSingleSearchPage();
        return;
    }
    // Done before the save, so the stored settings hold the single blank as well.
    if (m_currentSearchSettings->searchString.isEmpty())
        m_currentSearchSettings->searchString = QStringLiteral(" ");
    m_currentSearchSettings->lastSearchDate = platform::Clock::current().currentDateTime();
    MovaraSearchSettings::saveSearchSettings(*m_currentSearchSettings);
    // Searches coming from fetchEvents pass this check: their name is the stored one or "USA", or
    // the picker has set a location.
    if (!m_currentSearchSettings->location && m_currentSearchSettings->locationName.isEmpty())
        return;
    reloadEventsWithRefresh(true);
}

void KovaSignUpEventViewController::reloadEventsWithRefresh(bool refresh)
{
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kNoConnectionTitle, kNoConnectionMessage);
        return;
    }
    // Makes older searches stale. If search 1 for "USA" is still running when the place is found,
    // search 2 starts, and the answer to 1 is dropped because 1 != 2.
    const quint64 search = ++m_search;
    const bool featured = Shared::isKOVA() && TrainerManager::sharedManager().currentTrainerType() == 1;
    m_eventSearchNetworkColorRun->setSearchType(featured ? KovaEventSearchNetwork::Featured
                                                         : KovaEventSearchNetwork::Regular);
    m_searchType = m_eventSearchNetworkColorRun->searchType();
    // A new list for each search, shared by its callbacks, so that rows of two overlapping
    // searches never mix.
    auto results = std::make_shared<MovaraEventList>();
    if (m_searchType != KovaEventSearchNetwork::Featured) {
        fetchRegular(refresh, search, results);
        return;
    }
    m_searchType = KovaEventSearchNetwork::Regular;
    QPointer<KovaSignUpEventViewController> weakSelf(this);
    m_eventSearchNetworkColorRun->fetchEventListWithSearchSetting(
        *m_currentSearchSettings, m_currentSearchSettings->searchString, refresh,
        [weakSelf, refresh, search, results](Pagination::Rows rows, bool, KovaEventSearchNetwork::Error error,
                                             const QString &) {
            if (!weakSelf || search != weakSelf->m_search)
                return;
            // Only the first featured row is taken: 3 featured and 20 regular rows give a list of
            // 21. An error or an empty answer passes without an alert, and the regular request
            // follows in either case.
            if (!error && rows && !rows->isEmpty())
                results->insert(0, rows->first());
            weakSelf->fetchRegular(refresh, search, results);
        });
}

void KovaSignUpEventViewController::fetchRegular(bool refresh, quint64 search, std::shared_ptr<MovaraEventList> results)
{
    QPointer<KovaSignUpEventViewController> weakSelf(this);
    m_eventSearchNetworkRegular->fetchEventListWithSearchSetting(
        *m_currentSearchSettings, m_currentSearchSettings->searchString, refresh,
        [weakSelf, search, results](Pagination::Rows rows, bool, KovaEventSearchNetwork::Error error,
                                    const QString &action) {
            if (!weakSelf || search != weakSelf->m_search)
                return;
            // A failure leaves m_events alone, so searchCompleted then works with the list of the
            // last successful search, or with the empty one if there was none.
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(
                    action, kAlertLocation, error->code != KovaEventSearchNetwork::kServiceRefusedCode);
            } else {
                // Null rows without an error count as an empty answer; a featured row alone still
                // makes a result and keeps the alert away.
                if (rows)
                    results->append(*rows);
                weakSelf->m_events = *results;
                if (weakSelf->m_events.isEmpty())
                    GlobalAlerts::alertWithTitle(kNoResultsTitle, kNoResultsMessage);
            }
            // Needed after a failure too, or the loading view would stay up.
            weakSelf->searchCompleted();
        });
}

void KovaSignUpEventViewController::searchCompleted()
{
    // May run more than once for one prompt, for example for the "USA" search after a picker
    // failure and again for the place found; the later run replaces the event shown.
    setupViewsByStart(false);
    if (const MovaraEventPtr event = findFirstOpenEvent())
        m_eventNameView->setEvent(event);
    else
        showNoSingleSearchPage();
}

void KovaSignUpEventViewController::showNoSingleSearchPage()
{
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(EducationalPanelTypeSignUpEvents);
    QPointer<KovaSignUpEventViewController> weakSelf(this);
    // Held weakly, since the block lives in the panel and must not touch a prompt that is already
    // gone.
    panel->setDismissBlock([weakSelf] {
        if (weakSelf)
            weakSelf->closePopUp(false);
    });
    presentViewController(panel, true);
}

void KovaSignUpEventViewController::closePopUp(bool animated)
{
    // Dismissing through the navigation controller takes down the whole stack, not just this
    // screen.
    if (auto *navigation = navigationController())
        navigation->dismissViewControllerAnimated(animated);
    else
        dismissViewControllerAnimated(animated);
}

void KovaSignUpEventViewController::didClickCloseButton()
{
    closePopUp(true);
}

void KovaSignUpEventViewController::didClickSignUpButton()
{
    // Looked up again rather than stored: m_events changes only just before searchCompleted runs
    // the same lookup, so this is the event on screen.
    const MovaraEventPtr event = findFirstOpenEvent();
    if (!event) {
        closePopUp(true);
        return;
    }
    // Stays 0 in the log entry when there is no user data.
    qint64 nextWorkout = 0;
    if (const auto userData = AppContext::shared().userData())
        nextWorkout = userData->getIndexOfFirstWorkoutNotStarted();
    EventLogger::logEvent(QStringLiteral("5K_SINGLE_REGISTRATION"),
                          {{QStringLiteral("nextWorkoutIndex"), QString::number(nextWorkout)},
                           {QStringLiteral("regURL"), event->eventRegistrationURL}});

    // The event page as the events feature registers it; it gets the row
    // and learns that it sits in this modal stack, whose whole it closes.
    auto detail = EventDetailScreen::makeForEvent(event);
    // Handed over by property name, which the compiler does not check: with a name the page does
    // not declare, setProperty just adds a dynamic property. The strings must match the page's
    // own.
    detail->setProperty("event", QVariant::fromValue(event));
    detail->setProperty("isFromW4D1", true);
    if (auto *navigation = navigationController()) {
        // viewWillAppear hid the bar for the prompt; the event page is pushed with it shown.
        navigation->setNavigationBarHidden(false);
        navigation->pushViewController(detail, true);
    }
}
