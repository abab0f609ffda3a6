/*
 * Lists three running paces with their descriptions and plays the current trainer's spoken clip
 * for a tapped row. The table takes its rows from two string lists filled in the constructor, and
 * a tap maps the row number to an audio type. Sound is stopped before each new clip and again once
 * the screen has disappeared.
 */
#include "app/features/settings/options/PaceHelpViewController.h"

#include "app/services/Global.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerContentTypes.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/AppContext.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"

#include <QLabel>

namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

const QString kCellIdentifier = QStringLiteral("Cell");
constexpr int kDetailLines = 3;

} // namespace

// Names and descriptions are matched by position, and audioTypeForRow() follows the same order, so
// a pace added or moved has to change in all three places.
PaceHelpViewController::PaceHelpViewController()
    : m_paceNames{QStringLiteral("Steady Run"), QStringLiteral("Tempo Run"), QStringLiteral("Fast Run")}
    , m_paceDescriptions{
          QStringLiteral("Slightly faster than a warm-up jog, but still a conversational pace."),
          QStringLiteral("Good turnover, running hard, but still controlled."),
          QStringLiteral("Heavy breathing, sustainable only for a short duration.  Make sure you're well warmed up "
                         "for this!")}
{
}

// The table holds this object as its delegate and data source, so both are cleared first. The
// QPointer-like check skips a view that was never loaded.
PaceHelpViewController::~PaceHelpViewController()
{
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

void PaceHelpViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<PaceHelpViewController>(); });
}

// Rows outside 0 to 2 give -1; the table offers just the three rows of m_paceNames, so a tap stays
// within the range.
int PaceHelpViewController::audioTypeForRow(int row)
{
    switch (row) {
    case 0: return TrainerContentTypes::AudioSteadyRunDescr;
    case 1: return TrainerContentTypes::AudioTempoRunDescr;
    case 2: return TrainerContentTypes::AudioFastRunDescr;
    default: return -1;
    }
}

void PaceHelpViewController::viewDidLoad()
{
    setTitle(QStringLiteral("Pace Descriptions"));
    m_tableView = new TableView(platform::ui::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // The cell maker is registered before the data source is set, so the identifier is known by
    // the time cellForRowAtIndexPath() asks for a cell.
    m_tableView->registerCell(kCellIdentifier, [](const QString &identifier) -> TableViewCell * {
        return new TableViewCell(TableViewCell::Style::Subtitle, identifier);
    });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

// The screen relies on the navigation controller's bar for its title, so it shows the bar even if
// the screen before had hidden it.
void PaceHelpViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void PaceHelpViewController::viewDidDisappear(bool animated)
{
    // A clip may still be playing when the user leaves; the audio controller can be absent, hence
    // the check.
    if (const auto audio = AppContext::shared().audCtrl())
        audio->stopSound();
    ViewController::viewDidDisappear(animated);
}

void PaceHelpViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // Under a see-through navigation bar the list starts below the bar.
    QWidget *root = view();
    const auto *navigation = navigationController();
    // A root view at y 0 with the bar showing is taken to lie beneath the bar, so the table moves
    // down by the bar's height. A root placed lower needs no offset. The height is held at 0 or
    // more for a root shorter than the bar.
    const bool underBar = navigation && !navigation->isNavigationBarHidden() && root->y() == 0;
    const int top = underBar ? platform::ui::NavigationBar::kHeight : 0;
    m_tableView->setGeometry(0, top, root->width(), std::max(0, root->height() - top));
}

int PaceHelpViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_paceNames.size());
}

TableViewCell *PaceHelpViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The cell may have served another row, so both texts are set each time; value() gives an
    // empty string for a row outside the lists.
    TableViewCell *cell = tableView->dequeueReusableCell(kCellIdentifier, indexPath);
    cell->textLabel()->setText(m_paceNames.value(indexPath.row));
    QLabel *detail = cell->detailTextLabel();
    detail->setWordWrap(true);
    // At most three lines of the detail fit the row.
    detail->setMaximumHeight(kDetailLines * detail->fontMetrics().lineSpacing());
    detail->setText(m_paceDescriptions.value(indexPath.row));
    return cell;
}

double PaceHelpViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

void PaceHelpViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // Comes before the audio check, so the row loses its highlight even when nothing can be
    // played.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const auto audio = AppContext::shared().audCtrl();
    if (!audio)
        return;
    // Stopping first keeps two clips from overlapping, and a second tap on the same row starts its
    // clip again. With no current trainer the old clip still stops and no new one follows.
    audio->stopSound();
    if (const auto trainer = TrainerManager::sharedManager().currentTrainer())
        trainer->playClipOfTrainerType(audioTypeForRow(indexPath.row), audio.get(), false);
}
