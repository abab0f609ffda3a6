/*
 * Builds the "Workout Options" table and turns its taps and switches into stored settings or
 * further screens. viewDidLoad creates the table with this object as data source and delegate, and
 * viewWillAppear reloads it, so a return from a pushed screen shows current values. Rows come from
 * two builders: switch rows pass a callback that writes the new value, while arrow rows act
 * through didSelectRowAtIndexPath. Row numbers restart in each section, so the table callbacks
 * have to look at the section as well as the row.
 */
#include "app/features/settings/root/WorkoutSettingsViewController.h"

#include "app/services/Global.h"
#include "app/screenkit/links/SettingsLink.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/services/AppContext.h"
#include "app/services/coaching/AudioController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/features/settings/forms/SettingsHeaderTableViewCell.h"
#include "app/features/settings/root/SettingsCells.h"
#include "app/features/settings/root/SettingsScreenLinks.h"
#include "app/features/settings/root/SettingsView.h"
#include "app/screenkit/shell/TableViewCellUITabeViewCell_kova.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"

#include "platform/app/Application.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/AlertController.h"
#include "platform/views/Button.h"

#include <QPointer>
#include "platform/views/Switch.h"

#include <QFont>
#include <QLabel>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

// Section indexes as the table passes them. The Row enum belongs to the first section and OtherRow
// to the second, and their numbers overlap.
constexpr int kOptionsSection = 0;
constexpr int kOtherSection = 1;

QFont rowFont()
{
    QFont font;
    font.setPointSizeF(16);
    return font;
}

// Plain rows are made on demand, title left and detail right.
TableViewCell *dequeueValue1Cell(TableView *tableView, const QString &identifier)
{
    // A reused cell still carries the texts and accessory of its former row, so the callers set
    // every part that can differ between rows.
    if (TableViewCell *cell = tableView->dequeueReusableCell(identifier))
        return cell;
    return new TableViewCell(TableViewCell::Style::Value1, identifier);
}

} // namespace

WorkoutSettingsViewController::~WorkoutSettingsViewController()
{
    // The table keeps plain pointers to this object. They are cleared here because the widget can
    // still exist when this destructor runs. The pointer is null when the view was never loaded or
    // the table is already gone.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

void WorkoutSettingsViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kNibName, kNibName, [] { return std::make_shared<WorkoutSettingsViewController>(); });
}

void WorkoutSettingsViewController::meterSwitchChanged(bool on)
{
    UserDefaultsExtension::saveIsUseMeters(on);
}

void WorkoutSettingsViewController::sliderStopped()
{
    const auto audio = AppContext::shared().audCtrl();
    // Without a current trainer there is no clip to play and the call does nothing.
    if (const auto trainer = TrainerManager::sharedManager().currentTrainer())
        trainer->playClipOfExerciseType(-1, audio.get(), false);
}

void WorkoutSettingsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("Workout Options"));
    m_tableView = new TableView(platform::ui::TableViewStyle::Grouped, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Has to be registered under the identifier that cellForRowAtIndexPath dequeues, because that
    // method casts the result to this class without a check.
    m_tableView->registerCellClass<SettingsHeaderTableViewCell>(kHeaderIdentifier);
    m_tableView->setSeparatorColor(QColor(200, 200, 200));
    m_tableView->setBackgroundColor(QColor(242, 242, 242));
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(this);
}

void WorkoutSettingsViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The row that was tapped stays selected while its screen is open. The selection is removed
    // before the reload, while the table still knows which row it was.
    if (const auto selected = m_tableView->indexPathForSelectedRow())
        m_tableView->deselectRowAtIndexPath(*selected, animated);
    // Builds the rows again, so a trainer picked in the selector shows its name on return.
    m_tableView->reloadData();
    // From the workout the bar was hidden; from the settings it is shown
    // anyway.
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void WorkoutSettingsViewController::viewDidLayoutSubviews()
{
    // Under a see-through navigation bar the view starts at the top of the
    // window: the table starts below the bar.
    QWidget *root = view();
    const auto *navigation = navigationController();
    // All three conditions are needed: a navigation controller, a visible bar, and a view that
    // starts at the top of its parent. A view already placed lower is not pushed down a second
    // time.
    const bool underBar = navigation && !navigation->isNavigationBarHidden() && root->y() == 0;
    const int top = underBar ? platform::ui::NavigationBar::kHeight : 0;
    // The table gives up at the bottom what it is moved down at the top. The lower bound of 0
    // keeps the height from going negative when the view is shorter than the bar, as it can be
    // before its first real layout.
    m_tableView->setGeometry(0, top, root->width(), std::max(0, root->height() - top));
}

int WorkoutSettingsViewController::numberOfRowsInSection(TableView *, int section)
{
    // The counts match the Row and OtherRow enums. A new row needs its enum value, this count, a
    // cell and, if it differs from 44, a height.
    return section == kOptionsSection ? 5 : 2;
}

double WorkoutSettingsViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The switch rows are 52 high, the "Other" title row 65 and the arrow rows 44. The section is
    // part of each test because row 1 is Background Cue (44) in the first section but Disable
    // Auto-Lock (52) in the second.
    if (indexPath.section == kOptionsSection && (indexPath.row == HalfwayRow || indexPath.row == VibrationRow))
        return 52;
    if (indexPath.section == kOtherSection && indexPath.row == OtherHeaderRow)
        return 65;
    if (indexPath.section == kOtherSection && indexPath.row == AutoLockRow)
        return 52;
    return 44;
}

TableViewCell *WorkoutSettingsViewController::switchCell(TableView *tableView, const QString &title, bool on,
                                                         std::function<void(bool)> changed)
{
    // Switch rows and arrow rows use different identifiers, so a reused arrow row never arrives
    // with a switch as its accessory.
    TableViewCell *cell = dequeueValue1Cell(tableView, kSwitchCellIdentifier);
    cell->textLabel()->setFont(rowFont());
    cell->textLabel()->setText(title);
    if (QLabel *detail = cell->detailTextLabel())
        detail->clear();
    // The row itself is not a button; only its switch reacts.
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // A new switch is set each time the row is built, so a reused cell does not keep the callback
    // of the row it showed before.
    cell->setAccessoryView(settingsRowSwitch(this, title, on, std::move(changed)));
    return cell;
}

TableViewCell *WorkoutSettingsViewController::arrowCell(TableView *tableView, const QString &title,
                                                        const QString &detail)
{
    TableViewCell *cell = dequeueValue1Cell(tableView, kCellIdentifier);
    cell->textLabel()->setFont(rowFont());
    cell->textLabel()->setText(title);
    if (QLabel *detailLabel = cell->detailTextLabel()) {
        detailLabel->setFont(rowFont());
        // Set even when the text is empty, which wipes a trainer name left in a reused cell.
        detailLabel->setText(detail);
    }
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    TableViewCellUITabeViewCell_kova::configkovaTrainerAccessoryView(cell);
    return cell;
}

TableViewCell *WorkoutSettingsViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    using TableViewCellUITabeViewCell_kova::updateSeperoterInsetWithType;
    TrainerManager &trainers = TrainerManager::sharedManager();
    TableViewCell *cell = nullptr;
    if (indexPath.section == kOptionsSection) {
        switch (indexPath.row) {
        case TrainerRow: {
            const auto trainer = trainers.currentTrainer();
            // The detail stays empty while no trainer is selected.
            cell = arrowCell(tableView, QStringLiteral("Trainer"), trainer ? trainer->getName() : QString());
            break;
        }
        case BackgroundCueRow:
            cell = arrowCell(tableView, QStringLiteral("Background Cue"), QString());
            break;
        case HalfwayRow:
            // The callback captures nothing and asks for the shared manager when it runs, so it
            // does not depend on this screen still existing.
            cell = switchCell(tableView, QStringLiteral("Halfway Audio Cue"), trainers.halfwayAudio(),
                              [](bool on) { TrainerManager::sharedManager().setHalfwayAudio(on); });
            break;
        case VibrationRow:
            cell = switchCell(tableView, QStringLiteral("Vibration Cue"), trainers.vibration(),
                              [](bool on) { TrainerManager::sharedManager().setVibration(on); });
            break;
        default:
            cell = arrowCell(tableView, QStringLiteral("Sound Help"), QString());
            break;
        }
        // The last row of either section gets type 3, the rows before it type 1 and the title row
        // of the second section type 2. A row added after Sound Help has to take over the 3.
        updateSeperoterInsetWithType(cell, indexPath.row == SoundHelpRow ? 3 : 1);
        return cell;
    }
    // Only the second section reaches this point, since the first has returned above.
    if (indexPath.row == OtherHeaderRow) {
        auto *header = static_cast<SettingsHeaderTableViewCell *>(tableView->dequeueReusableCell(kHeaderIdentifier, indexPath));
        header->showTitle(QStringLiteral("Other"), true);
        header->setSelectionStyle(TableViewCell::SelectionStyle::None);
        updateSeperoterInsetWithType(header, 2);
        return header;
    }
    cell = switchCell(tableView, QStringLiteral("Disable Auto-Lock"), UserDefaultsExtension::isDisableScreenLock(),
                      [](bool on) {
                          UserDefaultsExtension::saveIsDisableScreenLock(on);
                          platform::Application::shared().setIdleTimerDisabled(on);
                      });
    updateSeperoterInsetWithType(cell, 3);
    return cell;
}

void WorkoutSettingsViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // Without this test a tap on Disable Auto-Lock, row 1 of the second section, would match
    // BackgroundCueRow, which is also 1.
    if (indexPath.section != kOptionsSection)
        return;
    switch (indexPath.row) {
    case TrainerRow:
        openTrainerSelector();
        break;
    case BackgroundCueRow:
        showBackgroundCueAlert();
        break;
    case SoundHelpRow:
        openSoundHelp();
        break;
    // The halfway and vibration rows end here, as their switches do the work.
    default:
        break;
    }
}

void WorkoutSettingsViewController::openTrainerSelector()
{
    // The workout's trainer carousel, from the registry.
    auto selector = TrainerSelectorOpening::make(true);
    // With no selector to show, the screen stays as it is and the flag below is not set.
    if (!selector)
        return;
    m_isGoToSelectTrainerPage = true;
    if (auto *navigation = navigationController())
        navigation->pushViewController(selector, true);
}

void WorkoutSettingsViewController::showBackgroundCueAlert()
{
    auto *alert = new platform::ui::AlertController(QString(), kBackgroundCueMessage);
    // The cues reach a user who is elsewhere through notifications: "Ok"
    // leads to the Notifications row. Within the Settings tab that is the
    // tab's own list, one step back; elsewhere the settings open over this
    // screen as for every other permission.
    QPointer<WorkoutSettingsViewController> self(this);
    // The guarded pointer covers an alert that is answered after this screen is gone. In that
    // case, or when the stack does not start with the settings list, the second call opens the
    // settings instead.
    alert->addAction({QStringLiteral("Ok"), platform::ui::AlertActionStyle::Default, [self] {
                          if (!self || !self->backToSettingsAtRow(DeniedPermissionTypeNotifications))
                              SettingsLink::openForPermission(DeniedPermissionTypeNotifications);
                      }});
    alert->addAction({QStringLiteral("Cancel"), platform::ui::AlertActionStyle::Default, {}});
    alert->show();
}

bool WorkoutSettingsViewController::backToSettingsAtRow(int deniedPermissionType)
{
    auto *navigation = navigationController();
    // The empty check has to come before first(), which needs at least one element.
    if (!navigation || navigation->viewControllers().isEmpty())
        return false;
    // The cast gives null when the root is some other screen, as in a stack that belongs to the
    // workout, and the caller then takes its other route.
    auto *settings = qobject_cast<SettingsView *>(navigation->viewControllers().first());
    if (!settings)
        return false;
    // Set before the pop, because the settings list uses the value at its next appearance, which
    // the pop brings about.
    settings->setShownPermission(deniedPermissionType);
    navigation->popToRootViewControllerAnimated(true);
    return true;
}

void WorkoutSettingsViewController::openSoundHelp()
{
    auto help = SettingsScreenLinks::makeAbout(SettingsScreenLinks::AboutMode::AudioTips);
    if (auto *navigation = navigationController())
        navigation->pushViewController(help, true);
}
