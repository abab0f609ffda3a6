/*
 * Shows the kinds of workout music as rows with a repeat switch below, and stores or passes on
 * what is picked. A choice row's number doubles as its MusicChoice type: cellForRowAtIndexPath()
 * compares it with the stored type, didSelectRowAtIndexPath() switches on it and showDetail()
 * hands it on as the display type. "No Music" and "All Music" are stored here, while the three
 * named kinds are stored by the list screen that is pushed for them. viewDidLoad() starts reading
 * the music folder early, and chooseAllMusic() waits for that read if it is still going on.
 */
#include "app/features/workout/music/MusicSelectorViewController.h"

#include "app/screenkit/global/WaitView.h"
#include "app/services/Global.h"
#include "app/features/workout/music/MusicChoice.h"
#include "app/features/workout/music/MusicDetailViewController.h"
#include "app/features/workout/music/MusicLibrary.h"
#include "app/features/workout/music/MusicTableStyle.h"
#include "app/screenkit/global/Alert.h"
#include "app/services/AppContext.h"
#include "app/services/coaching/AudioController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/media/MediaLibrary.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/Switch.h"

#include <QLabel>

using namespace platform::ui;

namespace {

constexpr int kSelectionSection = 0;
constexpr int kSettingsSection = 1;
constexpr int kBackgroundTexture = 30;

struct ChoiceRow
{
    // Shown alone when the row has no stored name to add. Both texts are read as Latin-1, so they
    // must stay within that character set.
    const char *title;
    const char *namedFormat; // with the stored name; null for rows without one
};

// The order is part of the logic: an entry's index must equal its MusicChoice type. Moving or
// inserting a row without changing that type would put the checkmark and the action on the wrong
// row.
const ChoiceRow kChoiceRows[] = {
    {"No Music", nullptr},
    {"Playlist", "Playlist - %1"},
    {"Album", "Album - %1"},
    {"Artist", "Artist - %1"},
    {"All Music", nullptr},
};

} // namespace

std::shared_ptr<MusicSelectorViewController> MusicSelectorViewController::create()
{
    return std::make_shared<MusicSelectorViewController>();
}

// No pointer to the switch is kept; it is looked up through the table each time. The result is
// null before viewDidLoad() and whenever the table has no cell to give for the repeat row.
Switch *MusicSelectorViewController::repeatSwitch() const
{
    if (!m_musicTableView)
        return nullptr;
    TableViewCell *cell = m_musicTableView->cellForRowAtIndexPath(IndexPath{kSettingsSection, 0});
    return cell ? qobject_cast<Switch *>(cell->accessoryView()) : nullptr;
}

void MusicSelectorViewController::viewDidLoad()
{
    setTitle(QStringLiteral("Music"));
    // Done only closes the screen and stores nothing itself.
    navigationItem().setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done, [this] {
        dismissViewControllerAnimated(true);
    }));

    m_background = MusicTableStyle::makeBackground(view(), kBackgroundTexture);
    m_musicTableView = new TableView(TableViewStyle::Plain, view());
    MusicTableStyle::styleTable(m_musicTableView);
    m_musicTableView->registerCell(kCellIdentifier, [](const QString &identifier) {
        return new TableViewCell(TableViewCell::Style::Value1, identifier);
    });
    // The repeat row has an identifier of its own, so its cells are not reused for choice rows,
    // where the accessory view is cleared and the switch would be lost. The switch and its handler
    // are made once per cell; cellForRowAtIndexPath() only sets its state.
    m_musicTableView->registerCell(kSwitchCellIdentifier, [this](const QString &identifier) {
        auto *cell = new TableViewCell(TableViewCell::Style::Value1, identifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        auto *toggle = new Switch;
        toggle->addTarget(this, ControlEventValueChanged,
                          [this](Control &sender) { repeatSwitchChanged(static_cast<Switch &>(sender).isOn()); });
        cell->setAccessoryView(toggle);
        return cell;
    });
    m_musicTableView->setDataSource(this);
    m_musicTableView->setDelegate(this);

    // Asked once, not awaited: the lists read the answer when they load.
    if (platform::media::MediaLibrary::authorizationStatus()
        == platform::media::MediaLibraryAuthorizationStatusNotDetermined)
        platform::media::MediaLibrary::requestAuthorization();
    // The music folder's reading starts now, off the main thread, so that
    // the lists have it by the time they are opened.
    MusicLibrary::readInBackground();
}

void MusicSelectorViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController()) {
        navigation->navigationBar()->setTranslucent(false);
        // Shown on every appearance, because hideBarAndDismiss() and a pick in the list screen
        // hide the bar on the same navigation controller.
        navigation->setNavigationBarHidden(false, animated);
    }
    // A row that pushed a list is still selected when the user comes back; its highlight is
    // cleared here.
    if (const auto selected = m_musicTableView->indexPathForSelectedRow())
        m_musicTableView->deselectRowAtIndexPath(*selected, animated);
}

void MusicSelectorViewController::viewDidLayoutSubviews()
{
    const QRect bounds = view()->rect();
    m_background->setGeometry(bounds);
    m_musicTableView->setGeometry(bounds);
}

int MusicSelectorViewController::numberOfRowsInSection(TableView *, int section)
{
    return section == kSelectionSection ? int(std::size(kChoiceRows)) : 1;
}

TableViewCell *MusicSelectorViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.section == kSettingsSection) {
        TableViewCell *cell = tableView->dequeueReusableCell(kSwitchCellIdentifier, indexPath);
        cell->textLabel()->setText(QStringLiteral("Repeat"));
        if (auto *toggle = qobject_cast<Switch *>(cell->accessoryView())) {
            // The switch has no text of its own, so assistive tools get the row's label as its
            // name.
            toggle->setAccessibleName(cell->textLabel()->text());
            toggle->setOn(UserDefaultsExtension::isRepeatAudio());
        }
        return cell;
    }

    TableViewCell *cell = tableView->dequeueReusableCell(kCellIdentifier, indexPath);
    const int row = indexPath.row;
    // Not range-checked: numberOfRowsInSection() takes its count from the same array, which keeps
    // the row inside it.
    const ChoiceRow &choice = kChoiceRows[row];
    const int storedType = MusicChoice::storedType();
    // A reused cell may still carry the arrow or checkmark of another row, so both are cleared
    // before the branches below set what this row needs.
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(TableViewCell::AccessoryType::None);
    // With type 2 stored under the name "Blue", row 2 reads "Album - Blue" with a checkmark, while
    // row 1 reads "Playlist" with the arrow. If type 2 is stored without a name, row 2 falls to
    // the last branch and reads "Album" with the arrow and no checkmark.
    if (!choice.namedFormat) {
        cell->textLabel()->setText(QString::fromLatin1(choice.title));
        if (storedType == row)
            cell->setAccessoryType(TableViewCell::AccessoryType::Checkmark);
    } else if (storedType == row && MusicChoice::hasStoredName()) {
        // The name goes in through a single arg() call, so a name that itself contains "%1" is
        // shown unchanged.
        cell->textLabel()->setText(QString::fromLatin1(choice.namedFormat).arg(MusicChoice::storedName()));
        cell->setAccessoryType(TableViewCell::AccessoryType::Checkmark);
    } else {
        cell->textLabel()->setText(QString::fromLatin1(choice.title));
        cell->setAccessoryView(new ImageView(Image::named(QStringLiteral("arrow"))));
    }
    return cell;
}

double MusicSelectorViewController::heightForHeaderInSection(TableView *, int)
{
    return MusicTableStyle::kHeaderHeight;
}

QWidget *MusicSelectorViewController::viewForHeaderInSection(TableView *, int section)
{
    return MusicTableStyle::makeSectionHeader(section == kSelectionSection ? QStringLiteral("Music Selection")
                                                                           : QStringLiteral("Music Settings"));
}

void MusicSelectorViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The checkmark marks the music choice: the repeat row is not one, so
    // touching it leaves the mark where it is.
    if (indexPath.section != kSelectionSection)
        return;
    for (TableViewCell *cell : tableView->visibleCells())
        cell->setAccessoryType(TableViewCell::AccessoryType::None);
    if (TableViewCell *selected = tableView->cellForRowAtIndexPath(indexPath))
        selected->setAccessoryType(TableViewCell::AccessoryType::Checkmark);

    switch (indexPath.row) {
    case MusicChoice::NoMusic:
        chooseNoMusic();
        break;
    case MusicChoice::Playlist:
    case MusicChoice::Album:
    case MusicChoice::Artist:
        // Row 2, the album row, opens the list with display type 2, which is Albums there. Storing
        // the pick and closing the settings are then up to that screen.
        showDetail(indexPath.row);
        break;
    case MusicChoice::AllMusic:
        chooseAllMusic();
        break;
    default:
        break;
    }
}

void MusicSelectorViewController::repeatSwitchChanged(bool on)
{
    // Saved first, so the setting is kept even when there is no audio controller. A controller
    // that exists gets the value as read back from the store.
    UserDefaultsExtension::saveIsRepeatAudio(on);
    if (const auto controller = AppContext::shared().audCtrl())
        controller->setRepeatFlag(UserDefaultsExtension::isRepeatAudio(), kRepeatThreshold);
}

void MusicSelectorViewController::chooseNoMusic()
{
    MusicChoice::storeNoMusic();
    dismissViewControllerAnimated(true);
}

// Can run twice for one touch. While the folder is unread, the first run only puts up the overlay
// and returns; the read's callback then calls it again, and that run stores the songs or, if there
// are none, stores no music and shows the alert.
void MusicSelectorViewController::chooseAllMusic()
{
    // Every song is needed: the busy overlay shows until the folder is read
    // (and goes then even when the screen has gone meanwhile).
    if (!MusicLibrary::isRead()) {
        // Another touch during the wait must not show a second overlay or add a second callback,
        // as one hide() answers one show().
        if (m_waitingForMusic)
            return;
        m_waitingForMusic = true;
        WaitView::show();
        const std::weak_ptr<ViewController> weakSelf = weak_from_this();
        // The callback is called repeatedly as songs come in, and calls before the read is
        // complete return at once. `waiting` lets just one later call hide the overlay and go on.
        // It is a shared pointer so that copies of the callback share one flag, and so that a
        // lambda that isn't mutable can change it.
        MusicLibrary::readInBackground([weakSelf, waiting = std::make_shared<bool>(true)] {
            if (!MusicLibrary::isRead() || !*waiting)
                return;
            *waiting = false;
            WaitView::hide();
            if (const auto self = std::static_pointer_cast<MusicSelectorViewController>(weakSelf.lock())) {
                // Cleared before the second run, so that a later touch is not taken for one made
                // during the wait.
                self->m_waitingForMusic = false;
                self->chooseAllMusic();
            }
        });
        return;
    }
    if (const MPMediaItemCollectionPtr songs = MusicLibrary::allSongs()) {
        // The name is left empty because the "All Music" row has no format to show one in.
        MusicChoice::storeCollection(MusicChoice::AllMusic, QString(), *songs);
        hideBarAndDismiss();
        return;
    }
    // Nothing to play: the choice is no music, and the rows say so under
    // the word on where the desktop's music comes from.
    auto *alert = new Alert(QStringLiteral("No music"),
                            QStringLiteral("You have no music in your Music folder.  Put songs in it to play them "
                                           "during your workouts."),
                            QStringLiteral("OK"), {});
    MusicChoice::storeNoMusic();
    // The touch has already put the checkmark on "All Music" by hand. Reloading draws the rows
    // from the stored choice again, which moves it to "No Music" before the alert is shown.
    m_musicTableView->reloadData();
    const std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The settings stay open until the alert is answered; if the screen has gone by then, nothing
    // is left to close.
    alert->showWithHandler([weakSelf](Alert &, int) {
        if (const auto self = std::static_pointer_cast<MusicSelectorViewController>(weakSelf.lock()))
            self->hideBarAndDismiss();
    });
}

void MusicSelectorViewController::showDetail(int displayType)
{
    if (auto *navigation = navigationController())
        navigation->pushViewController(MusicDetailViewController::create(displayType), true);
}

// Used after "All Music", with or without songs. Done and "No Music" close the screen without
// touching the bar.
void MusicSelectorViewController::hideBarAndDismiss()
{
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    dismissViewControllerAnimated(true);
}
