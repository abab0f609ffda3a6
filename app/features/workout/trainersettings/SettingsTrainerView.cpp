/*
 * Shows the trainer rows and turns a tap into the app's current trainer. viewDidLoad builds the
 * table and two background pictures; viewWillAppear reads the current type from TrainerManager and
 * reloads, so the cell code can tick the matching row. A tap goes through
 * willSelectRowAtIndexPath, which moves the tick and notes a change, and then
 * didSelectRowAtIndexPath, which stores the type and plays the introduction. viewWillDisappear
 * acts on the noted change. m_trainerType and m_isDirty carry the choice between these steps, and
 * m_selectedTrainer remembers which row to untick.
 */
#include "app/features/workout/trainersettings/SettingsTrainerView.h"

#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/coaching/TrainerContentTypes.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/features/workout/trainersettings/TrainerTableViewCell.h"
#include "app/services/AppContext.h"
#include "app/services/coaching/AudioController.h"
#include "app/screenkit/shell/ImageGlobal.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/Window.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewTag.h"

#include <QLabel>

using platform::ui::ImageView;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

constexpr int kTrainerSelectTexture = 21;
constexpr double kBottomInset = 50;
const QString kTableBackgroundImage = QStringLiteral("assets/img/common/bkg_default_fake-568");
const QString kScreenBackgroundImage = QStringLiteral("assets/img/trainer/common/bkg_default_fake-568");

// The key window's size placed at the origin, since the result is used as geometry inside the
// screen's view. With no key window the design size stands in.
QRect mainScreenBounds()
{
    const platform::ui::Window *window = platform::ui::Window::keyWindow();
    return window ? QRect(QPoint(), window->size()) : QRect(QPoint(), platform::ui::Window::designSize());
}

// Null when there is no table, no cell for the row or a cell of another class, so callers must
// test the result.
TrainerTableViewCell *trainerCell(const TableView *table, std::int64_t row)
{
    if (!table)
        return nullptr;
    return qobject_cast<TrainerTableViewCell *>(table->cellForRowAtIndexPath(IndexPath{0, int(row)}));
}

} // namespace

SettingsTrainerView::~SettingsTrainerView()
{
    // The table holds this object as data source and delegate; clearing both keeps a table that is
    // still alive from calling into a destroyed screen. The QPointer is null if the table went
    // first.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

void SettingsTrainerView::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<SettingsTrainerView>(); });
}

std::int32_t SettingsTrainerView::getTrainerTypeWithRow(std::int64_t row)
{
    // Row 3 gives 3, while rows 0 and 5 both give 0, so 0 doubles as the fallback for a row
    // outside the list.
    return (row >= 1 && row <= 4) ? static_cast<std::int32_t>(row) : 0;
}

void SettingsTrainerView::viewDidLoad()
{
    m_tableView = new TableView(platform::ui::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Must come before the first reload: cellForRowAtIndexPath dequeues by this identifier and
    // casts the result unchecked.
    TrainerTableViewCell::registerWith(m_tableView, kCellIdentifier);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);

    // The table's own background, beneath its rows, sized with the table.
    m_tableBackground = new ImageView(ImageGlobal::imageFromResource(kTableBackgroundImage), m_tableView);
    m_tableBackground->setObjectName(QStringLiteral("tableBackgroundView"));
    m_tableBackground->lower();
    // A header of zero height takes no room above row 0; limitTableHeight keeps it as wide as the
    // table.
    auto *header = new QWidget;
    header->resize(m_tableView->width(), 0);
    m_tableView->setTableHeaderView(header);
    m_tableView->setContentInset({0, 0, kBottomInset, 0});

    // The screen's background, behind everything, over the whole screen.
    m_screenBackground = new ImageView(ImageGlobal::imageFromResource(kScreenBackgroundImage), view());
    m_screenBackground->setObjectName(QStringLiteral("screenBackgroundView"));
    m_screenBackground->setGeometry(mainScreenBounds());
    m_screenBackground->lower();

    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void SettingsTrainerView::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    limitTableHeight();
    setTitle(QStringLiteral("Trainer"));
    // Only a starting value: cellForRowAtIndexPath overwrites it when it builds the ticked row.
    m_selectedTrainer = 0;
    if (m_launchFromWorkout) {
        if (auto *navigation = navigationController())
            navigation->setNavigationBarHidden(false, animated);
    }
    m_isDirty = false;
    // Read before the reload, because each cell compares its trainer's type with m_trainerType to
    // decide on the tick.
    m_trainerType = TrainerManager::sharedManager().currentTrainerType();
    m_tableView->reloadData();
}

void SettingsTrainerView::viewWillDisappear(bool animated)
{
    const auto audio = AppContext::shared().audCtrl();
    // The trainer is looked up on leaving, so several taps in one visit give a single event,
    // naming the last trainer chosen.
    if (m_isDirty) {
        const auto trainer = TrainerManager::sharedManager().currentTrainer();
        EventLogger::logEvent(kSelectEvent,
                              {{QStringLiteral("trainerType"), trainer ? trainer->getName() : QString()}});
        if (trainer)
            trainer->registerAudioClips(audio.get());
        TrainerManager::sharedManager().updateSkin();
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Outside the dirty branch, so an introduction started by tapping the already current trainer
    // is cut off too.
    if (audio)
        audio->stopSound();
    ViewController::viewWillDisappear(animated);
}

void SettingsTrainerView::viewDidLayoutSubviews()
{
    // Under a see-through navigation bar the view starts at the top of the
    // window: the list starts below the bar.
    QWidget *root = view();
    const auto *navigation = navigationController();
    const bool underBar = navigation && !navigation->isNavigationBarHidden() && root->y() == 0;
    const int top = underBar ? platform::ui::NavigationBar::kHeight : 0;
    // With a root 568 high and no bar the table first gets 568, then limitTableHeight cuts it to
    // 500, five rows of 100. std::max keeps the height from going negative when the root is
    // shorter than the bar.
    m_tableView->setGeometry(0, top, root->width(), std::max(0, root->height() - top));
    limitTableHeight();
    m_screenBackground->setGeometry(mainScreenBounds());
}

// Has to run after each change of the table's size, because the background and the header copy
// that size and do not follow it by themselves.
void SettingsTrainerView::limitTableHeight()
{
    if (m_tableView->height() > kMaxTableHeight)
        m_tableView->resize(m_tableView->width(), kMaxTableHeight);
    if (m_tableBackground)
        m_tableBackground->setGeometry(m_tableView->rect());
    if (QWidget *header = m_tableView->tableHeaderView())
        header->resize(m_tableView->width(), 0);
}

TableViewCell *SettingsTrainerView::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = static_cast<TrainerTableViewCell *>(tableView->dequeueReusableCell(kCellIdentifier, indexPath));
    const int row = indexPath.row;
    // The row number serves directly as the trainer type, which agrees with getTrainerTypeWithRow
    // for rows 0 to 4, the ones kRowCount allows.
    const auto trainer = TrainerManager::sharedManager().trainerWithType(row);
    const platform::ui::Image picture =
        trainer ? platform::ui::Image::named(trainer->getTexByType(kTrainerSelectTexture)) : platform::ui::Image();
    cell->backgroundImageView()->setImage(picture);
    cell->selectedBackgroundImageView()->setImage(picture);
    const bool ticked = trainer && trainer->type() == m_trainerType;
    // Set for every row, ticked or not, since a reused cell may still show the tick of the row it
    // held before.
    cell->showCheck(ticked);
    if (ticked)
        m_selectedTrainer = row;
    cell->setBackgroundColor(Qt::transparent);
    cell->textLabel()->clear();
    if (QLabel *detail = cell->detailTextLabel())
        detail->clear();
    cell->setAccessoryType(TableViewCell::AccessoryType::None);
    platform::ui::ViewTag::setTag(cell, row);
    return cell;
}

std::optional<IndexPath> SettingsTrainerView::willSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The old tick goes before the new one comes: when the ticked row is tapped again both are the
    // same cell, and the reverse order would leave it unticked.
    if (TrainerTableViewCell *previous = trainerCell(tableView, m_selectedTrainer))
        previous->showCheck(false);
    const std::int32_t type = getTrainerTypeWithRow(indexPath.row);
    if (TrainerTableViewCell *chosen = trainerCell(tableView, indexPath.row)) {
        chosen->showCheck(true);
        m_selectedTrainer = indexPath.row;
    }
    // Compared with the previous tap, not with the type at appearance, and not cleared here. Going
    // from 1 to 3 and back to 1 therefore still counts as a change.
    if (type != m_trainerType)
        m_isDirty = true;
    m_trainerType = type;
    return indexPath;
}

void SettingsTrainerView::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    TrainerManager &manager = TrainerManager::sharedManager();
    // Stored before currentTrainer() is asked below, so that the clip played belongs to the
    // trainer just tapped.
    manager.setCurrentTrainerType(getTrainerTypeWithRow(indexPath.row));
    const auto audio = AppContext::shared().audCtrl();
    if (audio && audio->isSoundPlaying())
        audio->stopSound();
    // The introduction clips of every trainer were registered at launch.
    if (const auto trainer = manager.currentTrainer())
        trainer->playClipOfTrainerType(TrainerContentTypes::AudioIntroduction, audio.get(), false);
}
