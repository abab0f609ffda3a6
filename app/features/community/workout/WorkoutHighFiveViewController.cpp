/*
 * Shows who gave a workout a high five, as a table whose rows open the member's profile.
 * viewDidLoad() builds the table and spinner, then either starts the one request for the list or,
 * when signed out, shows an alert whose button pops the screen. The answer fills m_highFiveArray,
 * which the data source methods read from then on. The table, and the alert if there is one, point
 * back to this screen until the destructor detaches them.
 */
#include "app/features/community/workout/WorkoutHighFiveViewController.h"

#include "app/services/account/LoginManager.h"
#include "app/features/community/workout/BuddyCommentTableCell.h"
#include "app/features/community/workout/WorkoutMemberRows.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

using namespace platform::ui;

namespace {
const QString kGetHighFivesAction = QStringLiteral("get high fives");
} // namespace

WorkoutHighFiveViewController::WorkoutHighFiveViewController() = default;

WorkoutHighFiveViewController::~WorkoutHighFiveViewController()
{
    // The alert and the table may outlive this object, so their pointers to it are cleared; the
    // QPointers are null if the widgets are already gone.
    if (m_alert)
        m_alert->setDelegate(nullptr);
    if (m_highFiveTableView) {
        m_highFiveTableView->setDataSource(nullptr);
        m_highFiveTableView->setDelegate(nullptr);
    }
}

void WorkoutHighFiveViewController::viewDidLoad()
{
    // Made before the login check because loadHighFives() calls the helper without testing it.
    m_networkHelper = std::make_shared<WorkoutNetworkHelper>();
    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);

    m_highFiveTableView = new TableView(TableViewStyle::Plain, view());
    // The screen has no title to name its list by.
    m_highFiveTableView->setAccessibleName(QStringLiteral("High fives"));
    m_highFiveTableView->registerCellClass<BuddyCommentTableCell>(BuddyCommentTableCell::kIdentifier);
    m_highFiveTableView->setDataSource(this);
    m_highFiveTableView->setDelegate(this);
    m_spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, view());
    m_spinner->setHidesWhenStopped(true);

    if (!LoginManager::sharedInstance().isLoggedIn()) {
        m_alert = new AlertView(kMustLogInTitle, kMustLogInMessage, this, QStringLiteral("OK"), {});
        m_alert->show();
        // Signed out, no request is made and the list stays empty behind the alert.
        return;
    }
    loadHighFives();
}

void WorkoutHighFiveViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
    if (const auto selected = m_highFiveTableView->indexPathForSelectedRow())
        m_highFiveTableView->deselectRowAtIndexPath(*selected, animated);
}

void WorkoutHighFiveViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    const int top = WorkoutMemberRows::topCoveredByBar(*this);
    // The list starts below the part covered by the navigation bar: with 64 covered in a view 600
    // high it gets 536. A view lower than the bar gives 0 and not a negative height.
    m_highFiveTableView->setGeometry(0, top, view()->width(), std::max(0, view()->height() - top));
    m_spinner->adjustSize();
    m_spinner->move((view()->width() - m_spinner->width()) / 2, (view()->height() - m_spinner->height()) / 2);
    // The spinner is centred over the table, so it is raised to stay visible.
    m_spinner->raise();
}

void WorkoutHighFiveViewController::loadHighFives()
{
    WorkoutMemberRows::loadList(
        this, m_spinner, {kGetHighFivesAction, QStringLiteral("getWorkoutHighFives"), QStringLiteral("highFives")},
        [this](auto success, auto failure) {
            m_networkHelper->getWorkoutHighFives(m_workoutGuid, std::move(success), std::move(failure));
        },
        [this](const QVariantList &highFives) {
            // The array is stored first, since reloadData() makes the table ask this object for
            // its rows again.
            m_highFiveArray = highFives;
            m_highFiveTableView->reloadData();
        });
}

void WorkoutHighFiveViewController::alertViewClickedButtonAtIndex(AlertView &, int)
{
    // Pops only while this screen is on top, so a late tap on the alert cannot remove another one.
    if (navigationController() && navigationController()->topViewController() == this)
        navigationController()->popViewControllerAnimated(true);
}

int WorkoutHighFiveViewController::numberOfRowsInSection(TableView *, int)
{
    // An empty list gives an empty table; unlike the comments screen there is no invitation row.
    return int(m_highFiveArray.size());
}

double WorkoutHighFiveViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

TableViewCell *WorkoutHighFiveViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The cast holds because viewDidLoad() registered this cell class under the same identifier.
    auto *cell = static_cast<BuddyCommentTableCell *>(
        tableView->dequeueReusableCell(BuddyCommentTableCell::kIdentifier, indexPath));
    cell->setIndexPath(indexPath);
    // Repeated for reused cells too: it turns the buttons off, so a tap anywhere on the row
    // reaches didSelectRowAtIndexPath().
    cell->configureAsWholeRowTarget();
    const auto member = WorkoutMemberRows::memberFromRow(m_highFiveArray.value(indexPath.row));
    // The row's own message is not used; the members all get the same fixed line.
    cell->showMember(member.displayName, kHighFiveLine, member.pictureUrl);
    return cell;
}

void WorkoutHighFiveViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // at() below needs a valid index, so a row outside the current list opens nothing.
    if (indexPath.row < 0 || indexPath.row >= m_highFiveArray.size())
        return;
    WorkoutMemberRows::pushProfile(*this, WorkoutMemberRows::memberFromRow(m_highFiveArray.at(indexPath.row)));
}
