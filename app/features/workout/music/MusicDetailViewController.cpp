/*
 * Fills one table with the names of the user's playlists, albums or artists and stores the picked
 * one as the workout music. loadItems() turns what the library has read so far into two parallel
 * lists, names for the rows and collections for the pick; it runs in viewDidLoad() and again from
 * musicRead() as the background read reports. The alert for an empty list needs both a finished
 * read and a screen that has appeared. These can come in either order, so musicRead() and
 * viewDidAppear() each check the other condition before calling offerNothingToList().
 */
#include "app/features/workout/music/MusicDetailViewController.h"

#include "app/features/workout/music/MusicChoice.h"
#include "app/features/workout/music/MusicLibrary.h"
#include "app/features/workout/music/MusicTableStyle.h"
#include "app/screenkit/global/Alert.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/ImageView.h"

#include <QLabel>

using namespace platform::ui;

namespace {

constexpr int kBackgroundTexture = 27;
const QString kDefaultBackground = QStringLiteral("bkg_default-568");

} // namespace

std::shared_ptr<MusicDetailViewController> MusicDetailViewController::create(int displayType)
{
    auto controller = std::make_shared<MusicDetailViewController>();
    controller->setMusicDisplayType(displayType);
    return controller;
}

void MusicDetailViewController::viewDidLoad()
{
    m_background = MusicTableStyle::makeBackground(view(), kBackgroundTexture, kDefaultBackground);
    m_musicDetailTableView = new TableView(TableViewStyle::Plain, view());
    MusicTableStyle::styleTable(m_musicDetailTableView);
    m_musicDetailTableView->registerCell(kCellIdentifier, [](const QString &identifier) {
        return new TableViewCell(TableViewCell::Style::Value1, identifier);
    });
    // Loaded before the table gets its data source, so the rows already read are there when it
    // first asks for them.
    loadItems();
    m_musicDetailTableView->setDataSource(this);
    m_musicDetailTableView->setDelegate(this);
    // The folder is read off the main thread; the list fills as it comes.
    if (!MusicLibrary::isRead()) {
        // The read can outlast this screen, so its callback holds only a weak reference and does
        // nothing once the screen is gone. weak_from_this() gives the base type, hence the cast
        // back.
        const std::weak_ptr<ViewController> weakSelf = weak_from_this();
        MusicLibrary::readInBackground([weakSelf] {
            if (const auto self = std::static_pointer_cast<MusicDetailViewController>(weakSelf.lock()))
                self->musicRead();
        });
    }
}

void MusicDetailViewController::musicRead()
{
    loadItems();
    m_musicDetailTableView->reloadData();
    // A read that finishes before the screen has appeared shows nothing here; viewDidAppear() then
    // finds isRead() true and makes the offer instead.
    if (MusicLibrary::isRead() && m_appeared)
        offerNothingToList();
}

void MusicDetailViewController::loadItems()
{
    // Stays empty for a display type outside 1 to 3; the table then has no rows and the title is
    // left as it was.
    QList<MusicLibrary::NamedCollection> found;
    switch (m_musicDisplayType) {
    case Playlists:
        setTitle(QStringLiteral("Playlists"));
        found = MusicLibrary::playlists(MusicLibrary::Reading::SoFar);
        break;
    case Albums:
        setTitle(QStringLiteral("Albums"));
        found = MusicLibrary::albums(MusicLibrary::Reading::SoFar);
        break;
    case Artists:
        setTitle(QStringLiteral("Artists"));
        found = MusicLibrary::artists(MusicLibrary::Reading::SoFar);
        break;
    default:
        break;
    }
    // Both lists are emptied and refilled together, so that index n means the same entry in each.
    // didSelectRowAtIndexPath() relies on this to pair a name with its songs.
    m_musicItems.clear();
    m_playlistArray.clear();
    for (const auto &entry : found) {
        m_musicItems.append(entry.name);
        m_playlistArray.append(entry.collection);
    }
}

void MusicDetailViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    m_appeared = true;
    if (MusicLibrary::isRead())
        offerNothingToList();
}

void MusicDetailViewController::offerNothingToList()
{
    // Once the push has finished, so going back is a plain pop, and once
    // the whole folder has been read.
    if (m_musicItems.isEmpty() && !m_alertShown) {
        // Never set back, so the alert comes at most once per controller, even if the screen
        // appears again or the read reports once more.
        m_alertShown = true;
        showNothingToListAlert();
    }
}

void MusicDetailViewController::showNothingToListAlert()
{
    QString message;
    switch (m_musicDisplayType) {
    case Playlists:
        message = QStringLiteral("You have no playlists to select.  Put a playlist (.m3u) in your Music folder.");
        break;
    case Albums:
        message = QStringLiteral("You have no albums to select.  Put some music in your Music folder.");
        break;
    default:
        message = QStringLiteral("You have no artists to select.  Put some music in your Music folder.");
        break;
    }
    auto *alert = new Alert(QStringLiteral("No Music"), message, QStringLiteral("OK"), {});
    const std::weak_ptr<ViewController> weakSelf = weak_from_this();
    alert->showWithHandler([weakSelf](Alert &, int) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        // Pops only while this screen is still the top one; otherwise the pop would take away a
        // different screen.
        if (auto *navigation = self->navigationController(); navigation && navigation->topViewController() == self.get())
            navigation->popViewControllerAnimated(true);
    });
}

void MusicDetailViewController::viewDidLayoutSubviews()
{
    const QRect bounds = view()->rect();
    m_background->setGeometry(bounds);
    m_musicDetailTableView->setGeometry(bounds);
}

TableViewCell *MusicDetailViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCell(kCellIdentifier, indexPath);
    // value() gives an empty string for a row past the end of the list, where at() would assert.
    cell->textLabel()->setText(m_musicItems.value(indexPath.row));
    return cell;
}

double MusicDetailViewController::heightForHeaderInSection(TableView *, int)
{
    return MusicTableStyle::kHeaderHeight;
}

QWidget *MusicDetailViewController::viewForHeaderInSection(TableView *, int)
{
    return MusicTableStyle::makeSectionHeader(QString());
}

void MusicDetailViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    // The row is checked against the collections, and a null collection is turned away too,
    // because the pointer is dereferenced just below.
    if (row < 0 || row >= m_playlistArray.size() || !m_playlistArray.at(row))
        return;
    // The display type's number is reused as the choice type, so DisplayType and MusicChoice::Type
    // must agree on their numbers for playlist, album and artist.
    MusicChoice::storeCollection(MusicChoice::Type(m_musicDisplayType), m_musicItems.at(row), *m_playlistArray.at(row));
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    dismissViewControllerAnimated(true);
}
