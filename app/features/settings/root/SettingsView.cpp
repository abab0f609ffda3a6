/*
 * Builds and runs the settings screen as a grouped table whose rows are described by static
 * SettingsRow lists rather than by code per row. The table asks for a count, a height and a cell,
 * and each answer goes through rowsOf, which picks the list for a section and, for the account
 * section, by the login state. A tap or a switch then calls the function stored in the row. Values
 * are read afresh when a cell is built, so a change of login, units or privacy is followed by
 * reloadData. Callbacks that may answer late hold a weak pointer to m_alive and do nothing to the
 * view once it has expired.
 */
#include "app/features/settings/root/SettingsView.h"

#include "app/base/AppSettings.h"
#include "app/base/foundation/ReadableColor.h"
#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/screenkit/links/SettingsLink.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/account/UserNetworkHelper.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/sync/HistoryReset.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/badges/BadgeDBManager.h"
#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/AppContext.h"
#include "app/services/network/PushToken.h"
#include "app/services/network/NotificationManagerNetworkHelper.h"
#include "app/services/network/UrlOpener.h"
#include "app/services/device/DeviceHardware.h"
#include "app/services/device/PermissionSettings.h"
#include "app/services/device/WriteFile.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "app/features/settings/options/WeightText.h"
#include "app/features/settings/forms/SettingsHeaderTableViewCell.h"
#include "app/features/settings/forms/SwitchFieldTableViewCell.h"
#include "app/features/settings/forms/kovaSwitch.h"
#include "app/features/settings/root/SettingsCells.h"
#include "app/features/settings/root/SettingsRow.h"
#include "app/features/settings/root/SettingsScreenLinks.h"
#include "app/features/settings/root/WorkoutSettingsViewController.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/shell/TableViewCellUITabeViewCell_kova.h"
#include "app/screenkit/shell/ViewControllerGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"

#include "platform/app/LocalNotificationCenter.h"
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Switch.h"

#include <QFont>
#include <QUrl>

#include <cmath>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using TableViewCellUITabeViewCell_kova::updateSeperoterInsetWithType;

namespace {

// Each of these names is tied to one cell class in viewDidLoad. The cell methods below static_cast
// what they dequeue to that class, so a name registered with another class would make the cast
// undefined behaviour.
const QString kHeaderIdentifier = QStringLiteral("SettingsHeaderTableViewCell");
const QString kSignInIdentifier = QStringLiteral("SignInTableViewCell");
const QString kUserHeaderIdentifier = QStringLiteral("UserHeaderCell");
const QString kWeightIdentifier = QStringLiteral("EditWeightTableViewCell");
const QString kUnitIdentifier = QStringLiteral("KovaUnitTableViewCell");

// The footer: Sign Out, and under it the way to delete the account.
constexpr int kFooterHeight = 130;
// Both buttons are placed from the top of the footer: Sign Out covers 25 to 65, the delete button
// 75 to 111, which leaves 19 of the 130 below it. A taller button or a third one needs
// kFooterHeight raised as well.
constexpr int kSignOutTop = 25;
constexpr int kSignOutHeight = 40;
constexpr int kDeleteAccountTop = 75;
constexpr int kDeleteAccountHeight = 36;
// Deeper than the phone's red, so that it reads on the pale grey footer.
const QColor kDestructiveColour(215, 0, 21);

QFont rowFont()
{
    QFont font;
    font.setPointSizeF(16);
    return font;
}

// Asked anew on each call and not kept in the view, so the row lists and heights can change
// between two calls. Code that changes the login state has to reload the table afterwards, or the
// rows on screen no longer match rowsOf.
bool isLoggedIn()
{
    return LoginManager::sharedInstance().isLoggedIn();
}

// A page of the maker's main web site, over https.
QUrl makerPage(const QString &pathAndQuery)
{
    // The setting is joined between the scheme and the path as it is, so it must hold the host
    // without a scheme, and the argument must begin with a slash. A query may be part of the
    // argument: in "/claim?q=del" QUrl takes "q=del" as the query.
    return QUrl(QStringLiteral("https://") + AppSettings::stringValue(AppSettings::kMakerWebSite) + pathAndQuery);
}

// `answered` runs when OK is pressed and may be left empty when nothing has to follow. The call
// does not wait for the answer, so code after it runs while the alert is still up.
void alertOk(const QString &title, const QString &message, std::function<void()> answered = {})
{
    auto *alert = new platform::ui::AlertController(title, message);
    alert->addAction({QStringLiteral("OK"), platform::ui::AlertActionStyle::Cancel, std::move(answered)});
    alert->show();
}

// An alert with "No" and "Yes"; `yes` runs after "Yes".
// `answered` runs after either answer (after `yes` on Yes).
void askYesNo(const QString &title, const QString &message, std::function<void()> yes,
              std::function<void()> answered = {})
{
    // `yes` is called without a check and so must hold a function, while `answered` may be empty.
    // `answered` is copied into both actions because either button may be the one that runs it.
    auto *alert = new platform::ui::AlertController(title, message);
    alert->addAction({QStringLiteral("No"), platform::ui::AlertActionStyle::Cancel, answered});
    alert->addAction({QStringLiteral("Yes"), platform::ui::AlertActionStyle::Default,
                      [yes = std::move(yes), answered] {
                          // The order matters to callers that tidy up in `answered`: viewProfile
                          // opens the browser first and takes the selection off the row
                          // afterwards.
                          yes();
                          if (answered)
                              answered();
                      }});
    alert->show();
}

} // namespace

SettingsView::SettingsView() = default;

// The base class, which holds the view, is destroyed after this body has run. The table and an
// open sheet are therefore cut off from this object first, so that neither calls back into a
// half-destroyed screen.
SettingsView::~SettingsView()
{
    *m_alive = false;
    // The table is made in viewDidLoad, so it is still null for a screen that was created but
    // never loaded.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
    if (m_actionSheet)
        m_actionSheet->setDelegate(nullptr);
}

// Makes the screen reachable in two ways: by its identifier in the tab storyboard, and through
// SettingsLink for code that wants the row of a denied permission. The factory makes a new
// SettingsView each time it is called.
void SettingsView::registerInStoryboard()
{
    // A screen registered first (tests) stays.
    auto &registry = platform::ui::StoryboardRegistry::shared();
    if (!registry.contains(TabRoots::kStoryboard, kIdentifier))
        registry.registerController(TabRoots::kStoryboard, kIdentifier, [] { return std::make_shared<SettingsView>(); });
    // Set even when another screen was registered first, so a permission link opens a SettingsView
    // of this class in either case.
    SettingsLink::setOpener(&SettingsView::openForPermission);
}

// Shows a separate settings screen over whatever is on top, in a navigation controller of its own,
// and leaves the one in the tab as it is. Returns false when there is no key window or no
// controller to present from, so the caller can tell that nothing was opened.
bool SettingsView::openForPermission(int deniedPermissionType)
{
    platform::ui::Window *window = platform::ui::Window::keyWindow();
    platform::ui::ViewController *top = window ? window->topMostController() : nullptr;
    if (!top)
        return false;
    auto settings = std::make_shared<SettingsView>();
    // Both values have to be set before the screen is presented: viewDidLoad reads
    // m_closesWithBack to decide on the Back button, and viewDidAppear reads the permission to
    // find its row.
    settings->m_closesWithBack = true;
    settings->setShownPermission(deniedPermissionType);
    auto navigation = std::make_shared<platform::ui::NavigationController>(settings);
    navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    top->presentViewController(navigation, true);
    return true;
}

// Searches the row lists for the one that carries this permission and returns its place. For
// DeniedPermissionTypeLocation that is row 6 of OptionsSection, since the header is row 0 and five
// rows stand between them. An unknown permission gives no row, and the screen then simply opens at
// the top.
std::optional<IndexPath> SettingsView::rowForPermission(int deniedPermissionType)
{
    // A negative number stands for "no permission asked for", as viewDidAppear leaves it in
    // m_shownPermission. It is turned away here so that it cannot match a row that has no
    // permission of its own.
    if (deniedPermissionType < 0)
        return std::nullopt;
    // The loop relies on the section constants being consecutive from AccountSection to
    // SupportSection. A new section outside that range would not be searched.
    for (int section = AccountSection; section <= SupportSection; ++section) {
        const QList<SettingsRow> &rows = rowsOf(section);
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).permission == deniedPermissionType)
                return IndexPath{section, row};
        }
    }
    return std::nullopt;
}

// The one source for what a section shows: count, height, cell and tap all start from here. The
// lists are static, so the returned reference and pointers into it stay valid after the login
// state changes, although the same row number may then mean another row.
const QList<SettingsRow> &SettingsView::rowsOf(int section)
{
    using Kind = SettingsRow::Kind;
    // Signed out, the account section has three rows: title, sign-in and weight. The weight stays
    // because it can be edited without an account.
    static const QList<SettingsRow> signedOut{
        {.kind = Kind::Header, .title = QStringLiteral("Account"), .separator = SettingsRow::Hidden},
        {.kind = Kind::Account, .separator = SettingsRow::Hidden},
        {.kind = Kind::Weight, .tapped = &SettingsView::openWeightEditor, .separator = SettingsRow::FullWidth},
    };
    // Signed in, the section grows to six rows. The switch shows "private" while the preference
    // stores "public", so both directions are negated: turning it on calls
    // setProfilePublicOrPrivate(false), and a stored false shows it as on.
    static const QList<SettingsRow> signedIn{
        {.kind = Kind::Header, .title = QStringLiteral("Account"), .separator = SettingsRow::Hidden},
        {.kind = Kind::Account},
        {.kind = Kind::Weight, .tapped = &SettingsView::openWeightEditor},
        {.title = QStringLiteral("View Profile"), .tapped = &SettingsView::viewProfile},
        {.title = QStringLiteral("My Badges"), .tapped = &SettingsView::openBadges},
        {.kind = Kind::Switch,
         .title = QStringLiteral("Private Account"),
         .switchName = QStringLiteral("privateSwitch"),
         .isOn = [] { return !UserDefaultsExtension::isPublicAccount(); },
         .switched = [](SettingsView &view, bool on) { view.setProfilePublicOrPrivate(!on); }},
    };
    // Rows are found by their place in this list, so a row can be added or moved here without
    // changing the table methods. A switch needs both functions: isOn is read when the cell is
    // built, switched runs when the user changes it. A row with a permission can also be opened
    // through openForPermission.
    static const QList<SettingsRow> options{
        {.kind = Kind::Header, .title = QStringLiteral("APP OPTIONS"), .separator = SettingsRow::Hidden},
        {.title = QStringLiteral("Workout Options"), .tapped = &SettingsView::openWorkoutOptions},
        {.kind = Kind::Units, .title = QStringLiteral("Units"), .separator = SettingsRow::KeepsOwn},
        {.kind = Kind::Action, .title = QStringLiteral("Clear Workout History"), .tapped = &SettingsView::askToClearHistory},
        {.kind = Kind::Action, .title = QStringLiteral("Reset App"), .tapped = &SettingsView::askToResetApp},
        // The answer to the app's contacts prompt, kept in the preferences;
        // a refusal is undone here.
        {.kind = Kind::Switch,
         .title = QStringLiteral("Contacts"),
         .switchName = QStringLiteral("contactsSwitch"),
         .isOn = [] { return platform::contacts::AddressBook::accessState() == platform::contacts::AccessState::Granted; },
         .switched = [](SettingsView &, bool on) { platform::contacts::AddressBook::setAccessGranted(on); },
         .permission = DeniedPermissionTypeContacts},
        // The location permission the platform reports; the app's location
        // features hear a change at once.
        {.kind = Kind::Switch,
         .title = QStringLiteral("Location"),
         .switchName = QStringLiteral("locationSwitch"),
         .isOn = &PermissionSettings::isLocationOn,
         .switched = [](SettingsView &, bool on) { PermissionSettings::setLocationOn(on); },
         .permission = DeniedPermissionTypeLocation},
        {.kind = Kind::Switch,
         .title = QStringLiteral("Notifications"),
         .separator = SettingsRow::FullWidth,
         .switchName = QStringLiteral("notificationsSwitch"),
         .isOn = &PermissionSettings::areNotificationsOn,
         .switched = [](SettingsView &, bool on) { PermissionSettings::setNotificationsOn(on); },
         .permission = DeniedPermissionTypeNotifications},
    };
    // The tapped functions get the view as an argument instead of capturing it. These lists are
    // shared by every SettingsView, so they must not hold on to one of them.
    static const QList<SettingsRow> support{
        {.kind = Kind::Header, .title = QStringLiteral("SUPPORT"), .separator = SettingsRow::Hidden},
        {.title = QStringLiteral("About Movara Network"),
         .tapped = [](SettingsView &view) { view.push(SettingsScreenLinks::makeAbout(SettingsScreenLinks::AboutMode::About)); }},
        {.title = QStringLiteral("Terms and Conditions"),
         .tapped = [](SettingsView &view) {
             view.push(SettingsScreenLinks::makeAbout(SettingsScreenLinks::AboutMode::TermsConditions));
         }},
        {.title = QStringLiteral("Get Other MOVARA Apps"),
         .tapped = [](SettingsView &view) { view.push(SettingsScreenLinks::makeOtherApps()); }},
        {.title = QStringLiteral("Share Your Feedback"), .tapped = &SettingsView::showFeedbackMail,
         .separator = SettingsRow::FullWidth},
    };
    // Static because the method returns a reference: a local empty list would be gone when the
    // caller reads it.
    static const QList<SettingsRow> none;
    switch (section) {
    case AccountSection:
        // Decided per call. Between sign-in and the reload that follows, the table may still show
        // three rows while this already returns six.
        return isLoggedIn() ? signedIn : signedOut;
    case OptionsSection:
        return options;
    case SupportSection:
        return support;
    default:
        return none;
    }
}

QString SettingsView::weightText()
{
    return WeightText::weightText();
}

// Builds the table and the footer once. What depends on the user, the trainer or the preferences
// is left to viewWillAppear, which runs on each appearance.
void SettingsView::viewDidLoad()
{
    m_notificationManagerNetworkHelper = std::make_shared<NotificationManagerNetworkHelper>();
    m_userNetworkHelper = std::make_shared<UserNetworkHelper>();
    setTitle(QStringLiteral("Settings"));
    if (auto *navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    // Only a screen made by openForPermission gets this button. It is the root of its own
    // navigation controller, with nothing beneath it to go back to, so Back has to dismiss the
    // whole presentation.
    if (m_closesWithBack) {
        const platform::ui::Image back = ImageGlobal::imageWithImageName(QStringLiteral("icBack"), QColor(Qt::white));
        QPixmap backPixmap = QPixmap::fromImage(back.bitmap());
        // Without the ratio Qt would take each pixel as one unit. A bitmap 48 pixels wide with
        // scale 2 is drawn 24 wide and stays sharp.
        backPixmap.setDevicePixelRatio(back.scale());
        const std::weak_ptr<bool> alive = m_alive;
        auto item = platform::ui::BarButtonItem::withImage(backPixmap, [this, alive] {
            if (!alive.expired())
                dismissViewControllerAnimated(true);
        });
        item->setProperty("accessibleName", QStringLiteral("Back"));
        navigationItem().setLeftBarButtonItem(item);
    }

    m_tableView = new TableView(platform::ui::TableViewStyle::Grouped, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setSeparatorColor(QColor(200, 200, 200));
    m_tableView->setBackgroundColor(QColor(242, 242, 242));
    auto *header = new QWidget;
    header->resize(m_tableView->width(), 0);
    m_tableView->setTableHeaderView(header);
    // The methods that dequeue with an index path do not test for null, so these classes must be
    // registered before the table asks for its first cell. Plain and switch rows are not
    // registered, and their methods make a cell when none can be reused.
    m_tableView->registerCellClass<SettingsHeaderTableViewCell>(kHeaderIdentifier);
    m_tableView->registerCellClass<SignInTableViewCell>(kSignInIdentifier);
    m_tableView->registerCellClass<UserHeaderCell>(kUserHeaderIdentifier);
    m_tableView->registerCellClass<EditWeightTableViewCell>(kWeightIdentifier);
    m_tableView->registerCellClass<KovaUnitTableViewCell>(kUnitIdentifier);

    // The footer with Sign Out, shown only while signed in.
    m_tableFooterView = new QWidget;
    m_tableFooterView->setObjectName(QStringLiteral("tableFooterView"));
    m_tableFooterView->resize(320, kFooterHeight);
    // The footer is the parent of both buttons, so they are shown, hidden and deleted with it.
    m_signOutButton = new platform::ui::Button(m_tableFooterView);
    m_signOutButton->setObjectName(QStringLiteral("signOutButton"));
    m_signOutButton->setTitle(QStringLiteral("Sign Out"));
    m_signOutButton->setTitleFont(rowFont());
    connect(m_signOutButton, &QAbstractButton::clicked, this, [this] { signOut(); });
    m_deleteAccountButton = new platform::ui::Button(m_tableFooterView);
    m_deleteAccountButton->setObjectName(QStringLiteral("deleteAccountButton"));
    m_deleteAccountButton->setTitle(QStringLiteral("Delete my account"));
    QFont deleteFont = rowFont();
    deleteFont.setPointSizeF(14);
    m_deleteAccountButton->setTitleFont(deleteFont);
    m_deleteAccountButton->setTitleColor(kDestructiveColour);
    connect(m_deleteAccountButton, &QAbstractButton::clicked, this, [this] { deleteAccount(); });
    placeFooterButtons();
    // The footer has no parent yet. It stays hidden until updateFooter or signIn hands it to the
    // table for a signed-in user.
    m_tableFooterView->hide();

    // Connected last, when the cell classes and the footer exist, because from here on the table
    // may call back into this object.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

// Brings the screen up to date with what may have changed while it was covered, such as the
// weight, the units, the trainer or the login.
void SettingsView::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The debug trace file starts empty on every appearance.
    WriteFile::resetfile();
    // A row that pushed a screen stays selected while that screen is up, and loses its selection
    // here on the way back. This is done before the reload, while the table still has the path of
    // that row.
    if (const auto selected = m_tableView->indexPathForSelectedRow())
        m_tableView->deselectRowAtIndexPath(*selected, animated);
    m_tableView->reloadData();
    updateFooter();
    // The trainer's header tone, darker where it needs to be to read on the
    // footer's grey.
    const QColor signOut = ReadableColor::darkenedToRead(trainerBarColor(Qt::darkGray), m_tableView->backgroundColor());
    // The colour is worked out on each appearance rather than in viewDidLoad, since the trainer
    // can change while this screen lives on. Border and title take the same tone.
    m_signOutButton->setBorder(1, signOut);
    m_signOutButton->setTitleColor(signOut);
}

// The selection is made here and not in viewWillAppear, which takes the selection off and reloads
// the table.
void SettingsView::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Brought here for a permission: its row in sight and selected.
    const std::optional<IndexPath> row = rowForPermission(m_shownPermission);
    // Cleared whether or not a row was found, so the row is pointed out once and not again when
    // the user comes back from a pushed screen.
    m_shownPermission = -1;
    if (row)
        m_tableView->selectRowAtIndexPath(*row, false, platform::ui::TableViewScrollPosition::Middle);
}

// Sizes the table to the part of the view that the navigation bar leaves free, then fits the
// footer to the table's width.
void SettingsView::viewDidLayoutSubviews()
{
    QWidget *root = view();
    const auto *navigation = navigationController();
    // The top is moved down only when a visible bar really lies over the view. If the view already
    // starts below the bar its y is not 0, and moving the table too would leave a gap of one bar
    // height.
    const bool underBar = navigation && !navigation->isNavigationBarHidden() && root->y() == 0;
    const int top = underBar ? platform::ui::NavigationBar::kHeight : 0;
    // A view lower than the bar would give a negative height, so the height stops at 0.
    m_tableView->setGeometry(0, top, root->width(), std::max(0, root->height() - top));
    // Only the width follows the table; the height stays at kFooterHeight. The buttons have no
    // layout of their own, so they must be placed again after each change of width.
    m_tableFooterView->resize(m_tableView->width(), m_tableFooterView->height());
    placeFooterButtons();
}

// Leaves 15 on each side: in the first footer, 320 wide, the buttons are 290 wide and start at 15.
// Called once while building and again after each layout.
void SettingsView::placeFooterButtons()
{
    const int width = m_tableFooterView->width() - 30;
    m_signOutButton->setGeometry(15, kSignOutTop, width, kSignOutHeight);
    m_deleteAccountButton->setGeometry(15, kDeleteAccountTop, width, kDeleteAccountHeight);
}

// Gives the table its footer or takes it away according to the login state. Taking it from the
// table is followed by hide, so that the widget does not stay visible on its own.
void SettingsView::updateFooter()
{
    if (isLoggedIn()) {
        m_tableView->setTableFooterView(m_tableFooterView);
    } else {
        m_tableView->setTableFooterView(nullptr);
        m_tableFooterView->hide();
    }
}

int SettingsView::numberOfRowsInSection(TableView *, int section)
{
    return int(rowsOf(section).size());
}

// Turns a table position into its row, or null when the section or row is not in the current
// lists. A caller must test the result, because a position taken before a sign-in or sign-out may
// no longer exist.
const SettingsRow *SettingsView::rowAt(const IndexPath &indexPath)
{
    const QList<SettingsRow> &rows = rowsOf(indexPath.section);
    return indexPath.row >= 0 && indexPath.row < rows.size() ? &rows.at(indexPath.row) : nullptr;
}

// The heights have to suit the cell that cellForRowAtIndexPath builds for the same kind. A
// position without a row is treated as a link and gets 52, matching the plain empty cell it
// receives there.
double SettingsView::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const SettingsRow *row = rowAt(indexPath);
    switch (row ? row->kind : SettingsRow::Kind::Link) {
    case SettingsRow::Kind::Header:
        return 65;
    case SettingsRow::Kind::Account:
        // The two heights belong to two different cells: 80 for the photo, name and address, 60
        // for the sign-in cell.
        return isLoggedIn() ? 80 : 60;
    case SettingsRow::Kind::Weight:
        return 94;
    default:
        return 52;
    }
}

// Used for links, which have an arrow, and for actions, which have none. They share one
// identifier, so a cell that was a link may come back as an action.
TableViewCell *SettingsView::plainCell(TableView *tableView, const QString &title, bool arrow)
{
    TableViewCell *cell = tableView->dequeueReusableCell(kCellIdentifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Value1, kCellIdentifier);
    cell->textLabel()->setFont(rowFont());
    cell->textLabel()->setText(title);
    if (QLabel *detail = cell->detailTextLabel())
        detail->clear();
    // What an earlier row may have left is set again here: without clearing the accessory, "Reset
    // App" could show the arrow of a link whose cell it took over.
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    cell->setAccessoryType(TableViewCell::AccessoryType::None);
    cell->setAccessoryView(nullptr);
    if (arrow)
        TableViewCellUITabeViewCell_kova::configkovaTrainerAccessoryView(cell);
    return cell;
}

// Returns one of two cell classes by the login state. Both have the selection switched off, since
// the row itself has no tap action and the sign-in cell reports through its own callback.
TableViewCell *SettingsView::accountCell(TableView *tableView, const IndexPath &indexPath)
{
    if (!isLoggedIn()) {
        auto *cell = static_cast<SignInTableViewCell *>(tableView->dequeueReusableCell(kSignInIdentifier, indexPath));
        const std::weak_ptr<bool> alive = m_alive;
        // The cell belongs to the table and keeps this function, so it is set again on each use
        // and checks that the screen still exists.
        cell->signIn = [this, alive] {
            if (!alive.expired())
                signIn();
        };
        cell->updateUIForCurrentTrainer();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        return cell;
    }
    auto *cell = static_cast<UserHeaderCell *>(tableView->dequeueReusableCell(kUserHeaderIdentifier, indexPath));
    LoginManager &login = LoginManager::sharedInstance();
    const auto user = login.loggedInUser();
    // The user may be null even on this path, so the name falls back to an empty text and the
    // picture address to an empty URL, which leads to the placeholder below.
    cell->userNameLabel()->setText(user ? user->displayName() : QString());
    cell->emailLabel()->setText(login.userName());
    // The photo through the image cache, over the placeholder, only for
    // an address that makes a URL.
    const platform::ui::Image placeholder = platform::ui::Image::named(QStringLiteral("img_avatar"));
    const QUrl picture(user ? user->pictureURLStr() : QString());
    // Both branches set an image. A reused cell would otherwise keep the photo of the user shown
    // before.
    if (!picture.isEmpty() && picture.isValid())
        cell->userHeaderPhotoImgView()->setImageWithURL(picture, placeholder);
    else
        cell->userHeaderPhotoImgView()->setImage(placeholder);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    return cell;
}

// The text is read when the cell is built, so a new weight appears with the next reload, for
// instance when the editor is closed and viewWillAppear runs.
TableViewCell *SettingsView::weightCell(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = static_cast<EditWeightTableViewCell *>(tableView->dequeueReusableCell(kWeightIdentifier, indexPath));
    cell->weightLabel()->setText(weightText());
    cell->updateUIForCurrentTrainer();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    return cell;
}

// Shows the unit choice as a two-part switch where index 0 is "lbs,mi" and index 1 is "kg,km". The
// index is turned into the "use meters" preference and back, so the order of the titles must not
// change without both conversions.
TableViewCell *SettingsView::unitsCell(TableView *tableView, const IndexPath &indexPath, const QString &title)
{
    auto *cell = static_cast<KovaUnitTableViewCell *>(tableView->dequeueReusableCell(kUnitIdentifier, indexPath));
    cell->textLabel()->setFont(rowFont());
    cell->textLabel()->setText(title);
    kovaSwitch *units = cell->unitSwitch();
    // A reused cell already has these titles. Comparing them first keeps the control from being
    // set up again on each reload.
    if (units->titles() != QStringList{QStringLiteral("lbs,mi"), QStringLiteral("kg,km")})
        units->setupWithTitles({QStringLiteral("lbs,mi"), QStringLiteral("kg,km")});
    // The pill is set up once and takes the trainer's colour then: a trainer
    // chosen since must recolour it, as it recolours the bar above.
    units->setSelectedColor(trainerBarColor());
    units->setSelectedIndex(UserDefaultsExtension::isUseMeters() ? 1 : 0);
    const std::weak_ptr<bool> alive = m_alive;
    units->selectBlock = [this, alive](int index) {
        if (alive.expired())
            return;
        // Saved before the reload, because the rebuilt cells read the preference. The reload
        // covers the whole table and not just this row, so the weight row asks for its text again
        // too.
        UserDefaultsExtension::saveIsUseMeters(index == 1);
        m_tableView->reloadData();
    };
    return cell;
}

// The title row is an ordinary row of the section, row 0 of each list, so the first real entry of
// a section has index 1.
TableViewCell *SettingsView::headerCell(TableView *tableView, const IndexPath &indexPath, const QString &title)
{
    auto *cell = static_cast<SettingsHeaderTableViewCell *>(tableView->dequeueReusableCell(kHeaderIdentifier, indexPath));
    // The line above the title only between sections.
    cell->showTitle(title, indexPath.section != AccountSection);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    return cell;
}

// `changed` gets the new state when the user moves the switch. The cell is reused, but its
// accessory is replaced on each call, so a switch never keeps the function or the state of the row
// that had the cell before.
TableViewCell *SettingsView::switchCell(TableView *tableView, const QString &title, bool on,
                                        std::function<void(bool on)> changed)
{
    TableViewCell *cell = tableView->dequeueReusableCell(kSwitchCellIdentifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Value1, kSwitchCellIdentifier);
    cell->textLabel()->setFont(rowFont());
    cell->textLabel()->setText(title);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    cell->setAccessoryView(settingsRowSwitch(this, title, on, std::move(changed)));
    return cell;
}

// Builds the cell for the row's kind and then sets the separator in one place for all kinds. A new
// kind needs a case here, and one in heightForRowAtIndexPath if it is not 52 high.
TableViewCell *SettingsView::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const SettingsRow *row = rowAt(indexPath);
    // The table still has to get a cell, so a position outside the lists yields an empty one.
    if (!row)
        return plainCell(tableView, QString(), false);
    TableViewCell *cell = nullptr;
    switch (row->kind) {
    case SettingsRow::Kind::Header:
        cell = headerCell(tableView, indexPath, row->title);
        break;
    case SettingsRow::Kind::Account:
        cell = accountCell(tableView, indexPath);
        break;
    case SettingsRow::Kind::Weight:
        cell = weightCell(tableView, indexPath);
        break;
    case SettingsRow::Kind::Link:
    case SettingsRow::Kind::Action:
        cell = plainCell(tableView, row->title, row->kind == SettingsRow::Kind::Link);
        break;
    case SettingsRow::Kind::Units:
        cell = unitsCell(tableView, indexPath, row->title);
        break;
    case SettingsRow::Kind::Switch: {
        const std::weak_ptr<bool> alive = m_alive;
        // A row without isOn shows as off. The lambda copies `switched` and does not keep the row
        // pointer, so it needs nothing but the view when the user acts later.
        cell = switchCell(tableView, row->title, row->isOn && row->isOn(),
                          [this, alive, switched = row->switched](bool on) {
                              if (!alive.expired() && switched)
                                  switched(*this, on);
                          });
        // The name can be set only now, after switchCell has put the control in place. It tells
        // the switches apart, as their cells share one identifier.
        cell->accessoryView()->setObjectName(row->switchName);
        break;
    }
    }
    // The units row keeps the inset its own cell class gives it. For the other rows the inset is
    // set each time, since a reused cell may carry that of another row.
    if (row->separator != SettingsRow::KeepsOwn)
        updateSeperoterInsetWithType(cell, row->separator);
    return cell;
}

// The common way to a further screen. Null is accepted and does nothing, so the rows can pass on
// what a factory returns without testing it.
void SettingsView::push(std::shared_ptr<platform::ui::ViewController> screen)
{
    if (!screen)
        return;
    // Must be set before the push, since the navigation controller reads it while it brings the
    // screen in.
    screen->setHidesBottomBarWhenPushed(true);
    if (auto *navigation = navigationController())
        navigation->pushViewController(std::move(screen), true);
}

// Header, account, units and switch rows have no tapped function, so a tap on them does nothing
// here.
void SettingsView::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const SettingsRow *row = rowAt(indexPath);
    if (row && row->tapped)
        row->tapped(*this);
}

void SettingsView::openWeightEditor()
{
    push(SettingsScreenLinks::makeWeightEditor(1));
}

void SettingsView::openBadges()
{
    // The history's badge list, from the registry.
    if (auto list = BadgeListOpening::make(LoginManager::sharedInstance().loggedInUser()))
        push(list);
}

// Prefers a screen registered under this name, which lets another one be put in its place, and
// makes the standard one when there is none or the registry returns null.
void SettingsView::openWorkoutOptions()
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    std::shared_ptr<platform::ui::ViewController> options;
    if (registry.contains(WorkoutSettingsViewController::kNibName, WorkoutSettingsViewController::kNibName))
        options = registry.instantiate(WorkoutSettingsViewController::kNibName, WorkoutSettingsViewController::kNibName);
    push(options ? options : std::make_shared<WorkoutSettingsViewController>());
}

// Only the wording depends on the login. The work is done in clearHistory once the sheet is
// confirmed.
void SettingsView::askToClearHistory()
{
    showSheet(isLoggedIn() ? QStringLiteral("Clear workout history? Just so you know, by doing this, workouts "
                                            "stored in the cloud will be deleted too.")
                           : QStringLiteral("Clear workout history?"),
              QStringLiteral("Clear history"), kClearHistoryTag);
}

void SettingsView::askToResetApp()
{
    showSheet(QStringLiteral("Resetting the app?"), QStringLiteral("Reset app"), kResetAppTag);
}

// Both questions share one delegate method, so the tag is stored with the sheet to tell later
// which one was answered. The sheet is remembered as well, so that the destructor can detach it if
// the screen goes first.
void SettingsView::showSheet(const QString &title, const QString &destructive, int tag)
{
    auto *sheet = new platform::ui::ActionSheet(title, this, QStringLiteral("Cancel"), destructive, {});
    m_actionSheet = sheet;
    m_actionSheetTag = tag;
    // Over the tab bar: the sheet covers the whole window.
    sheet->showInView(view());
}

// Receives the answer to either sheet. Index 0 is the confirming button; any other index changes
// no data and only takes the selection off the row.
void SettingsView::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet &, int buttonIndex)
{
    if (buttonIndex == 0) {
        // Done for both actions before their own work starts. Since it stands outside
        // clearHistory, the reminders are gone even when that method then stops for want of a
        // connection.
        platform::LocalNotificationCenter::shared().cancelAllLocalNotifications();
        if (m_actionSheetTag == kClearHistoryTag)
            clearHistory();
        else if (m_actionSheetTag == kResetAppTag)
            resetApp();
    }
    // Reached after Cancel too, since the row that opened the sheet is still selected then.
    if (const auto selected = m_tableView->indexPathForSelectedRow())
        m_tableView->deselectRowAtIndexPath(*selected, true);
    m_tableView->reloadData();
}

// Signed in, the workouts in the cloud go as well, so the work is not started offline. Signed out,
// only this device is concerned and no connection is asked for.
void SettingsView::clearHistory()
{
    if (isLoggedIn() && !Global::isOnline()) {
        alertOk(QStringLiteral("Cannot reset"),
                QStringLiteral("You have set the app to sync your data, and you are not connected to the internet.  "
                               "Your workouts will not be reset."));
        return;
    }
    // The reset posts "NOTIF_WorkoutsChanged" itself, once the logs are gone.
    HistoryReset::resetWorkoutLog([](const std::optional<platform::Error> &error) {
        if (!error)
            return;
        // Looked at again because the connection may have dropped after the first check. The user
        // then reads the cause instead of a general failure.
        if (isLoggedIn() && !Global::isOnline()) {
            alertOk(QStringLiteral("Cannot reset"),
                    QStringLiteral("You have set the app to sync your data, and you are not connected to the "
                                   "internet.  Your workouts will not be reset."));
            return;
        }
        GlobalAlerts::alertAndLogFailureForServiceAction(QStringLiteral("clear workout history"),
                                                   error->code != 9999999);
    });
}

void SettingsView::resetApp()
{
    // After a sync pass or upload on its way (the settings screen is a
    // tab's root and outlives it).
    const std::weak_ptr<bool> alive = m_alive;
    HistoryReset::resetAppWhenSyncQuiet([this, alive] {
        if (!alive.expired())
            resetAppNow();
    });
}

// Puts user data, trainer and preferences back to their defaults. The order counts: steps that
// need the signed-in user come first, those that read defaults come after the resets, and the
// notification comes last.
void SettingsView::resetAppNow()
{
    // The badges are stored per user, so they are cleared while the user can still be asked for an
    // id. Signed out there is no id, and the step is passed over.
    if (const auto user = LoginManager::sharedInstance().loggedInUser())
        BadgeDBManager::sharedManager()->clearAllBadgesForUser(user->userId().toString());
    HistoryReset::resetUserData();
    kovaUserDefaultStorage::resetUserWeight();
    clearLoginData();
    TrainerManager &trainers = TrainerManager::sharedManager();
    trainers.reset();
    UserDefaultsExtension::reset();
    // The volume is taken from the trainer manager after its reset, so it is the default trainer's
    // and not that of the one chosen before. There may be no audio controller, in which case
    // nothing is playing through it to adjust.
    if (const auto audio = AppContext::shared().audCtrl())
        audio->setSoundVolume(trainers.trainerAudioVolume());
    WorkoutLogDBManager::sharedManager()->removeAllWorkoutlogs();
    trainers.updateSkin();
    // Announced once everything is reset: the tabs that redraw on it read
    // the default trainer and units.
    platform::NotificationCenter::defaultCenter().postNotification(SyncWorkoutHelper::kWorkoutsChangedNotification);
}

// Asks first; clearLoginData does the work. Cancel needs no function, as a button in the footer
// leaves no selected row behind.
void SettingsView::signOut()
{
    auto *alert = new platform::ui::AlertController(
        QStringLiteral("Are you sure?"),
        QStringLiteral("Your data will no longer be synced, and you will not be able to see your Buddies."));
    alert->addAction({QStringLiteral("Cancel"), platform::ui::AlertActionStyle::Cancel, {}});
    const std::weak_ptr<bool> alive = m_alive;
    alert->addAction({QStringLiteral("Sign out"), platform::ui::AlertActionStyle::Default, [this, alive] {
                          if (!alive.expired())
                              clearLoginData();
                      }});
    alert->show();
}

// Signs out in up to two steps: the device token is unregistered from push messages, then logout
// ends the session. It does nothing when signed out, so resetAppNow can call it without asking. It
// may return before the sign-out is complete.
void SettingsView::clearLoginData()
{
    if (!isLoggedIn())
        return;
    if (!Global::isOnline()) {
        alertOk(QStringLiteral("Cannot Sign Out"),
                QStringLiteral("You cannot sign out while you are not connected to the internet.  Please try again "
                               "when you have internet access."));
        return;
    }
    const QString token = PushToken::deviceToken();
    // Without a token there is nothing to unregister, and the session can be ended at once.
    if (token.isEmpty()) {
        logout();
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    // Used for success and failure alike: a failed unregistering must not keep the user signed in.
    // Waiting for either answer keeps the two steps in order.
    const auto then = [this, alive] {
        if (!alive.expired())
            logout();
    };
    m_notificationManagerNetworkHelper->unregisterIosForApp(
        token, [then](const QVariant &) { then(); }, [then](const platform::Error &) { then(); });
}

// The table is reloaded in the completion and not right after the call, because the account rows
// depend on a login state that changes only when the login manager is done.
void SettingsView::logout()
{
    const std::weak_ptr<bool> alive = m_alive;
    LoginManager::sharedInstance().logoutWithCompletion([this, alive](const std::optional<platform::Error> &) {
        if (alive.expired())
            return;
        m_tableView->reloadData();
        m_tableView->setTableFooterView(nullptr);
        m_tableFooterView->hide();
    });
}

// Asks, then starts the sign-out and opens the maker's page for the request. The page is opened
// without waiting for the sign-out, which may still be under way.
void SettingsView::deleteAccount()
{
    const std::weak_ptr<bool> alive = m_alive;
    askYesNo(QStringLiteral("Delete my account"),
             QStringLiteral("You are about to delete your account, if you want to continue you will be logged out"),
             [this, alive] {
                 if (alive.expired())
                     return;
                 clearLoginData();
                 UrlOpener::current()->openURL(makerPage(QStringLiteral("/claim?q=del")));
             });
}

void SettingsView::viewProfile()
{
    // The row comes back unselected whatever the answer, as the other rows
    // do once what they opened is over.
    const std::weak_ptr<bool> alive = m_alive;
    askYesNo(QStringLiteral("View profile"),
             QStringLiteral("You are about to redirect to a browser and view your profile."),
             [] { UrlOpener::current()->openURL(makerPage(QStringLiteral("/my_profile"))); },
             [this, alive] {
                 if (!alive.expired())
                     deselectSelectedRow();
             });
}

// Called from the sign-in cell. The reload swaps that cell for the user's own and adds the rows of
// a signed-in account; the footer with Sign Out appears only if no error came back.
void SettingsView::signIn()
{
    const std::weak_ptr<bool> alive = m_alive;
    LoginManager::sharedInstance().loginWithCompletion([this, alive](const std::optional<platform::Error> &error) {
        if (alive.expired())
            return;
        m_tableView->reloadData();
        if (!error) {
            m_tableView->setTableFooterView(m_tableFooterView);
        } else {
            m_tableView->setTableFooterView(nullptr);
            m_tableFooterView->hide();
        }
    });
}

// Sends the choice to the service and stores it only when the service has accepted it. The switch
// reads the stored value, so the reload after a refusal or an error moves it back by itself: a
// user who turns "Private Account" on and gets an error sees it off again.
void SettingsView::setProfilePublicOrPrivate(bool isPublic)
{
    WaitView::showWithCustomText(QStringLiteral("Changing Status..."));
    const std::weak_ptr<bool> alive = m_alive;
    const QString action = QStringLiteral("set profile public or private");
    m_userNetworkHelper->setProfilePublic(
        isPublic,
        [this, alive, isPublic, action](const QVariant &answer) {
            // An answer can arrive and still be a refusal, so it is examined before the preference
            // is written. A request that fails altogether takes the second callback and passes
            // true to the alert instead of false.
            if (Global::isServiceSuccess(answer))
                UserDefaultsExtension::saveIsPublicAccount(isPublic);
            else
                GlobalAlerts::alertAndLogFailureForServiceAction(action, false);
            // The wait view is not part of this screen, so it is hidden before m_alive is looked
            // at. Otherwise it would stay up if the screen had gone in the meantime. Both
            // callbacks have to do this.
            WaitView::hide();
            if (!alive.expired())
                m_tableView->reloadData();
        },
        [this, alive, action](const platform::Error &) {
            WaitView::hide();
            GlobalAlerts::alertAndLogFailureForServiceAction(action, true);
            if (!alive.expired())
                m_tableView->reloadData();
        });
}

// Without a mail account it only names the address to write to. Otherwise it shows a hint and
// opens a composer with recipient, subject and device details filled in.
void SettingsView::showFeedbackMail()
{
    const QString support = AppSettings::stringValue(AppSettings::kSupportEmail);
    if (!platform::mail::MailComposeViewController::canSendMail()) {
        // The feedback row comes back unselected once the word is answered,
        // as it does when the composer closes.
        const std::weak_ptr<bool> alive = m_alive;
        alertOk(QStringLiteral("No email account"),
                QStringLiteral("There is no email account on this device.  Please configure an email account or "
                               "send email to %1.")
                    .arg(support),
                [this, alive] {
                    if (!alive.expired())
                        deselectSelectedRow();
                });
        return;
    }
    alertOk(QStringLiteral("Having trouble?"),
            QStringLiteral("Please check out the Help section for tips on how to configure your app for optimal "
                           "performance."));
    auto composer = std::make_shared<platform::mail::MailComposeViewController>();
    // The delegate gets the result in mailComposeController, which also has to close the composer.
    composer->setMailComposeDelegate(this);
    // The blank lines leave room for the user's text above the details. Each piece calls arg on
    // its own and is joined afterwards, so a "%1" inside one of the values would not be replaced
    // by the next one.
    const QString body = QStringLiteral("\n\n\n\n\nApp Version: %1\n").arg(platform::Bundle::main().shortVersion())
                         + QStringLiteral("OS Version: %1\n").arg(DeviceHardware::desktopSystemName())
                         + QStringLiteral("Device: %1\n").arg(DeviceHardware::desktopMachineName())
                         + QStringLiteral("Log: %1\n").arg(Global::identifierForVendorString());
    composer->setMessageBody(body, false);
    composer->setToRecipients({support});
    composer->setSubject(QStringLiteral("%1 Feedback").arg(Global::appNameWithTrademark()));
    ViewControllerGlobal::presentComposeViewController(this, composer);
}

// Tells the user how the mail ended and closes the composer in each case. A cancelled mail falls
// to the default branch, so it is closed without a message.
void SettingsView::mailComposeController(platform::mail::MailComposeViewController &controller,
                                         platform::mail::MailComposeResult result, const std::optional<platform::Error> &)
{
    using platform::mail::MailComposeResult;
    switch (result) {
    case MailComposeResult::Failed:
        alertOk(QStringLiteral("Error"), QStringLiteral("Unable to send the email.  Please try again later."));
        break;
    case MailComposeResult::Sent:
        // Sent means that the mail was handed over, not that it has left the device. Offline the
        // user is therefore told that it waits in the Outbox.
        if (Global::isOnline())
            alertOk(QStringLiteral("Sent!"), QStringLiteral("The email was successfully sent."));
        else
            alertOk(QStringLiteral("Saved"), QStringLiteral("The email was saved in your Outbox."));
        break;
    case MailComposeResult::Saved:
        alertOk(QStringLiteral("Saved"), QStringLiteral("The email was saved."));
        break;
    default:
        break;
    }
    controller.dismissViewControllerAnimated(true);
    // The composer covered the list and leaves it without the feedback row
    // selected, as the list's own return shows it.
    deselectSelectedRow();
}

// For rows that open something over the list rather than pushing a screen: these may end without a
// viewWillAppear, which otherwise takes the selection off. It does nothing when no row is
// selected.
void SettingsView::deselectSelectedRow()
{
    if (const auto selected = m_tableView->indexPathForSelectedRow())
        m_tableView->deselectRowAtIndexPath(*selected, true);
}
