/*
 * Lets the user pick the place to search around: where the device is, a city or ZIP looked up by
 * text, the previous place, or everywhere. Loading the view starts the location updates; the first
 * position is geocoded into the current place, while typed searches fill the result list through
 * the search delegate. Both feed one table, whose row numbers are worked out from the length of
 * the result list, so any change to that list needs a reload. A choice ends in pick, which fills
 * in a missing ZIP, calls the block and dismisses the screen; going back dismisses it without the
 * call.
 */
#include "app/features/events/screens/LocationSettingsViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/screenkit/links/SettingsLink.h"
#include "app/services/account/LoginManager.h"
#include "app/screenkit/global/Alert.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLog.h"
#include "Quillon/SecurityPermissionType.h"
#include "app/services/account/MobileUser.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"

#include <QHash>
#include <QLabel>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {
// Registration and dequeuing share this identifier; the two must match for a cell to be found.
const QString kCellIdentifier = QStringLiteral("EventLocationTableViewCell");
const QColor kUnavailableGrey(109, 109, 115); // greyed, yet it reads
const QString kCitySearchAction = QStringLiteral("search for cities");
const QString kAlertLocation = QStringLiteral("LocationSettingsViewController");

// A city search that could not be made: what happened and how to try again.
void alertCitySearchFailure()
{
    // Serves both the offline check and a failed lookup, so the user gets the same alert for
    // either.
    GlobalAlerts::alertAndLogFailureForServiceAction(kCitySearchAction, kAlertLocation, true);
}

// Built on the first call and shared afterwards. Keys are full state names, matched exactly and
// with case. ZIPs are text because a number would lose the leading zero of one such as "06101".
const QHash<QString, QString> &stateCapitalZips()
{
    static const QHash<QString, QString> zips = {
        {"Alabama", "36101"}, {"Alaska", "99801"}, {"Arizona", "85001"}, {"Arkansas", "72201"},
        {"California", "94203"}, {"Colorado", "80201"}, {"Connecticut", "06101"}, {"Delaware", "19901"},
        {"Florida", "32301"}, {"Georgia", "30301"}, {"Hawaii", "96801"}, {"Idaho", "83701"},
        {"Illinois", "62701"}, {"Indiana", "46201"}, {"Iowa", "50301"}, {"Kansas", "66601"},
        {"Kentucky", "40601"}, {"Louisiana", "70801"}, {"Maine", "04330"}, {"Maryland", "21401"},
        {"Massachusetts", "02108"}, {"Michigan", "48901"}, {"Minnesota", "55101"}, {"Mississippi", "39201"},
        {"Missouri", "65101"}, {"Montana", "59601"}, {"Nebraska", "68501"}, {"Nevada", "89701"},
        {"New Hampshire", "03301"}, {"New Jersey", "08601"}, {"New Mexico", "87501"}, {"New York", "12201"},
        {"North Dakota", "58501"}, {"Ohio", "43201"}, {"Oklahoma", "73101"}, {"Oregon", "97301"},
        {"Pennsylvania", "17101"}, {"Rhode Island", "02901"}, {"South Carolina", "29201"},
        {"South Dakota", "57501"}, {"Tennessee", "37201"}, {"Texas", "73301"}, {"Utah", "84101"},
        {"Vermont", "05601"}, {"Virginia", "23218"}, {"Washington", "98501"}, {"West Virginia", "25301"},
        {"Wisconsin", "53701"}, {"Wyoming", "82001"}};
    return zips;
}

bool isLocationGranted(platform::LocationAuthorizationStatus status)
{
    // Access while in use is enough for this screen; it counts the same as permanent access.
    return status == platform::LocationAuthorizationStatus::authorizedAlways
           || status == platform::LocationAuthorizationStatus::authorizedWhenInUse;
}

// Before the system asks: what the place is for, and the way to the app's
// settings.
void askToTurnOnLocation()
{
    auto *alert = new Alert(QStringLiteral("Turn On Location"),
                            QStringLiteral("To measure your distance and pace while you run, please allow "
                                           "\u201c%1\u201d to access your Location.")
                                .arg(Global::appDisplayName()),
                            QStringLiteral("Not Now"), {QStringLiteral("Continue")});
    alert->showWithHandler([](Alert &shown, int buttonIndex) {
        // Any button but the cancel one leads to the settings; "Not Now" just closes the alert.
        if (buttonIndex != shown.cancelButtonIndex())
            SettingsLink::openForPermission(DeniedPermissionTypeLocation);
    });
}

// The user id for the security log, or nothing when nobody is logged in or the id is invalid or
// null, so that an event is never logged with an empty id.
std::optional<QString> locationScreenUserId()
{
    auto &login = LoginManager::sharedInstance();
    const auto user = login.isLoggedIn() ? login.loggedInUser() : nullptr;
    if (!user || !user->userId().isValid() || user->userId().isNull())
        return std::nullopt;
    return user->userId().toString();
}
} // namespace

void LocationSettingsViewController::registerInStoryboard()
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    // Whatever is already registered under these names stays, so a second call changes nothing and
    // another picker registered earlier wins.
    if (!registry.contains(LocationSettingsScreen::kStoryboard, LocationSettingsScreen::kIdentifier))
        registry.registerController(LocationSettingsScreen::kStoryboard, LocationSettingsScreen::kIdentifier,
                                    [] { return std::make_shared<LocationSettingsViewController>(); });
}

LocationSettingsViewController::LocationSettingsViewController() = default;

LocationSettingsViewController::~LocationSettingsViewController()
{
    // Both helpers are made in viewDidLoad, so they are null if the view never loaded. Their
    // delegate is this screen; it is cleared first so that nothing calls back into a
    // half-destroyed object.
    if (m_locationSearch)
        m_locationSearch->setDelegate(nullptr);
    if (m_locationManager) {
        m_locationManager->setDelegate(nullptr);
        m_locationManager->stopUpdatingLocation();
    }
}

// Turns a state's name into its capital's ZIP by cutting off the country and looking up the rest:
// "Texas, USA" becomes "Texas" and gives "73301". A city such as "Austin, TX, USA" becomes
// "Austin, TX", which is no key, and gives an empty string.
QString LocationSettingsViewController::getZipForStateCapitalOf(const QString &name)
{
    QString state = name;
    state.remove(QStringLiteral(", USA"));
    return stateCapitalZips().value(state);
}

void LocationSettingsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("Location"));
    const platform::ui::Image back = ImageGlobal::imageWithImageName(QStringLiteral("icBack"), QColor(Qt::white));
    QPixmap backPixmap = QPixmap::fromImage(back.bitmap());
    // Without the ratio, an image drawn at double scale would show at twice its size.
    backPixmap.setDevicePixelRatio(back.scale());
    auto backItem = platform::ui::BarButtonItem::withImage(backPixmap, [this] { cancelView(); });
    // The button has only an icon, so a screen reader needs this name.
    backItem->setProperty("accessibleName", QStringLiteral("Back"));
    navigationItem().setLeftBarButtonItem(backItem);
    QWidget *root = view();
    // A plain widget paints its palette's window colour only when it fills its own background.
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);

    m_searchBar = new platform::ui::TextField(root);
    m_searchBar->setPlaceholderText(QStringLiteral("City or ZIP"));
    m_searchBar->setAccessibleName(QStringLiteral("City or ZIP"));
    m_searchBar->setDelegate(this);
    m_searchBar->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 6px solid %1; padding: 2px 6px; }")
            .arg(trainerBarColor().name()));
    m_table = new TableView(platform::ui::TableViewStyle::Plain, root);
    m_table->registerCell(kCellIdentifier, [](const QString &identifier) -> TableViewCell * {
        return new TableViewCell(TableViewCell::Style::Default, identifier);
    });
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setTableFooterView(new QWidget);

    m_locationSearch = std::make_unique<MapLocationSearch>();
    m_locationSearch->setDelegate(this);
    m_locationManager = std::make_unique<platform::LocationManager>();
    // Set before the request and the updates start, so that their answers reach this screen.
    m_locationManager->setDelegate(this);
    // Access given before the screen opened is no grant of this screen's.
    const platform::LocationAuthorizationStatus status = platform::LocationManager::authorizationStatus();
    // The starting point for didChangeAuthorizationStatus, which logs only a change from not
    // granted to granted.
    m_granted = isLocationGranted(status);
    if (status == platform::LocationAuthorizationStatus::notDetermined)
        askToTurnOnLocation();
    m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->startUpdatingLocation();
    resetLocationResults();
}

void LocationSettingsViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller and not to this screen, so its colours are set
    // at each appearance rather than once on loading.
    if (auto *navigation = navigationController()) {
        platform::ui::NavigationBar *bar = navigation->navigationBar();
        platform::ui::NavigationBarAppearance appearance = bar->standardAppearance();
        appearance.backgroundColor = trainerBarColor();
        appearance.backgroundImage = QPixmap();
        appearance.shadowColor = Qt::transparent;
        appearance.titleColor = Qt::white;
        bar->setStandardAppearance(appearance);
        // The same look is used at the scroll edge, so the bar keeps its colour when the table
        // scrolls.
        bar->setScrollEdgeAppearance(appearance);
        bar->setTranslucent(false);
    }
}

void LocationSettingsViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
}

void LocationSettingsViewController::viewDidLayoutSubviews()
{
    m_searchBar->setGeometry(0, 0, view()->width(), 44);
    // The table takes what the 44-high field leaves: in a view 600 high it starts at 44 and is 556
    // high.
    m_table->setGeometry(0, 44, view()->width(), view()->height() - 44);
}

// The device's own place, or null while there is none to offer: nothing geocoded yet, a place
// marked as chosen, or one without a name. The row's text, colour and selectability all go by this
// answer, which keeps them in step.
MapLocationPtr LocationSettingsViewController::realCurrentLocation() const
{
    if (!m_currentLocation || m_currentLocation->isChosenPlace || m_currentLocation->name().isEmpty())
        return nullptr;
    return m_currentLocation;
}

void LocationSettingsViewController::resetLocationResults()
{
    m_locationResults.clear();
    if (m_table)
        m_table->reloadData();
}

void LocationSettingsViewController::cancelView()
{
    // The block is not called, so the caller hears of no choice.
    dismissViewControllerAnimated(true);
}

void LocationSettingsViewController::searchWithText(const QString &text)
{
    // Old results go before the online check, so a search that fails leaves just the current place
    // and "Everywhere" in the list.
    resetLocationResults();
    if (!Global::isOnline()) {
        alertCitySearchFailure();
        return;
    }
    m_locationSearch->geolocateWithString(text);
}

bool LocationSettingsViewController::textFieldShouldReturn(platform::ui::TextField &field)
{
    searchWithText(field.text());
    field.clearFocus();
    return true;
}

void LocationSettingsViewController::locationSearchDidComplete(const QList<MapLocationPtr> &places)
{
    if (places.isEmpty()) {
        GlobalAlerts::alertWithTitle(QStringLiteral("No results"), QStringLiteral("No matching locations were found."));
        return;
    }
    // Appending is enough because searchWithText emptied the list before asking.
    m_locationResults.append(places);
    m_table->reloadData();
}

void LocationSettingsViewController::locationSearchDidFail(const std::optional<platform::Error> &error)
{
    // A search with no text fails without an error and without asking.
    if (error)
        alertCitySearchFailure();
}

void LocationSettingsViewController::didChangeAuthorizationStatus(platform::LocationManager &,
                                                                  platform::LocationAuthorizationStatus status)
{
    const bool granted = isLocationGranted(status);
    // The manager repeats the current status; only a grant is an event.
    if (granted && !m_granted) {
        quillon::SecurityLog::logEvent(quillon::RequestPermissionEvent::initWithType(
            quillon::rawValue(quillon::SecurityPermissionType::location),
            QStringLiteral("request location in location settings"), locationScreenUserId()));
    }
    // Stored after the comparison, and also when access is withdrawn, so a later grant counts as a
    // new event.
    m_granted = granted;
}

void LocationSettingsViewController::didUpdateLocations(platform::LocationManager &manager,
                                                        const QList<platform::Location> &locations)
{
    // One position is enough. Updates already under way may still arrive after the stop, and this
    // flag drops them.
    if (m_located || locations.isEmpty())
        return;
    m_located = true;
    manager.stopUpdatingLocation();
    // The answer can come after the screen has gone; the guarded pointer turns null then.
    QPointer<LocationSettingsViewController> self(this);
    m_locationSearch->geocodeLocation(locations.first(), [self](MapLocationPtr place, const std::optional<platform::Error> &) {
        if (!self)
            return;
        // A failed lookup may leave this null; the first row then stays greyed and cannot be
        // chosen.
        self->m_currentLocation = place;
        self->m_table->reloadData();
    });
}

int LocationSettingsViewController::numberOfSections(TableView *)
{
    // The "Previous" section appears only when the settings hold a place name, which also means
    // that code for section 1 can count on m_settings.
    return m_settings && !m_settings->locationName.isEmpty() ? 2 : 1;
}

int LocationSettingsViewController::numberOfRowsInSection(TableView *, int section)
{
    if (section == 1)
        return m_settings ? 1 : 0;
    // With three results there are five rows: 0 is the current place, 1 to 3 the results and 4
    // "Everywhere". rowText and didSelectRowAtIndexPath rely on this same order.
    return 1 + int(m_locationResults.size()) + 1; // current place, results, "Everywhere"
}

QString LocationSettingsViewController::rowText(int section, int row) const
{
    const MapLocationPtr current = realCurrentLocation();
    if (section == 1) {
        // The everywhere scope wins over any stored place; otherwise the location's own name comes
        // before the settings' plain name.
        const QString name = m_settings->searchScope == MovaraSearchSettings::kScopeEverywhere
                                 ? QStringLiteral("Everywhere")
                                 : (m_settings->location ? m_settings->location->name : m_settings->locationName);
        return current && name == current->name() ? QStringLiteral("Current: %1").arg(name) : name;
    }
    if (row == 0)
        return current ? QStringLiteral("Current: %1").arg(current->name()) : kUnavailable;
    if (row == m_locationResults.size() + 1)
        return QStringLiteral("Everywhere");
    // Row 0 is the current place, so row 1 shows result 0.
    return m_locationResults.at(row - 1)->name();
}

bool LocationSettingsViewController::isRowSelectable(int section, int row) const
{
    // Only the first row can be closed to selection, and only while no current place is known.
    return !(section == 0 && row == 0 && !realCurrentLocation());
}

TableViewCell *LocationSettingsViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // Cells are reused, so text, colours, icon and selection style are all set anew for each row;
    // one left out would keep its value from another row.
    TableViewCell *cell = tableView->dequeueReusableCell(kCellIdentifier, indexPath);
    const bool currentRow = indexPath.section == 0 && indexPath.row == 0;
    const bool isCurrent = currentRow && realCurrentLocation();
    cell->textLabel()->setTextFormat(Qt::PlainText);
    // A long place name takes a second line rather than losing its end.
    cell->textLabel()->setWordWrap(true);
    cell->textLabel()->setText(rowText(indexPath.section, indexPath.row));
    QPalette palette = cell->textLabel()->palette();
    palette.setColor(QPalette::WindowText,
                     isCurrent ? trainerBarColor() : (currentRow ? kUnavailableGrey : QColor(60, 60, 66)));
    cell->textLabel()->setPalette(palette);
    // Every row starts with the place glyph; the current place's is in the
    // trainer's colour.
    const platform::ui::Image icon =
        isCurrent ? ImageGlobal::imageWithImageName(QStringLiteral("icLocation"), trainerBarColor())
                  : platform::ui::Image::named(QStringLiteral("icLocationGray"));
    QPixmap iconPixmap = QPixmap::fromImage(icon.bitmap());
    iconPixmap.setDevicePixelRatio(icon.scale());
    cell->imageView()->setPixmap(iconPixmap);
    cell->setSelectionStyle(isRowSelectable(indexPath.section, indexPath.row) ? TableViewCell::SelectionStyle::Default
                                                                              : TableViewCell::SelectionStyle::None);
    return cell;
}

QWidget *LocationSettingsViewController::viewForHeaderInSection(TableView *, int section)
{
    auto *header = new QWidget;
    header->resize(320, 40);
    auto *label = new QLabel(section == 0 ? QStringLiteral("Location Results") : QStringLiteral("Previous"), header);
    label->setTextFormat(Qt::PlainText);
    label->setFont(platform::ui::BundledFont::systemFont(14));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(94, 106, 111));
    label->setPalette(palette);
    label->setGeometry(10, 15, 300, 17);
    return header;
}

std::optional<IndexPath> LocationSettingsViewController::willSelectRowAtIndexPath(TableView *,
                                                                                   const IndexPath &indexPath)
{
    // Returning nothing refuses the selection.
    if (!isRowSelectable(indexPath.section, indexPath.row))
        return std::nullopt;
    return indexPath;
}

void LocationSettingsViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Checked here too, since the code below dereferences the current place for row 0.
    if (!isRowSelectable(indexPath.section, indexPath.row))
        return;
    if (indexPath.section == 1) {
        auto place = std::make_shared<Location>();
        // The place gets only a name here; pick then finds a ZIP if that name is a state.
        place->name = m_settings->locationName;
        pick(place, m_settings->searchScope == MovaraSearchSettings::kScopeEverywhere);
        return;
    }
    if (indexPath.row == m_locationResults.size() + 1) {
        const MapLocationPtr current = realCurrentLocation();
        // "Everywhere" still passes on the current place when it is known, and an empty place
        // otherwise, so the block never receives a null location.
        pick(current ? std::make_shared<Location>(*current) : std::make_shared<Location>(), true);
        return;
    }
    const MapLocationPtr chosen = indexPath.row == 0 ? realCurrentLocation() : m_locationResults.at(indexPath.row - 1);
    // A copy is handed over, so the ZIP that pick may write does not alter the place held in the
    // list.
    pick(std::make_shared<Location>(*chosen), false);
}

void LocationSettingsViewController::pick(const LocationPtr &location, bool everywhere)
{
    // A place's own ZIP is kept. Only an empty one is looked up, and it stays empty when the name
    // is not a state's.
    if (location->zip.isEmpty()) {
        const QString zip = getZipForStateCapitalOf(location->name);
        if (!zip.isEmpty())
            location->zip = zip;
    }
    // The block gets the choice before the dismissal starts; without a block the screen just
    // closes.
    if (m_selectBlock)
        m_selectBlock(location, everywhere);
    dismissViewControllerAnimated(true);
}
