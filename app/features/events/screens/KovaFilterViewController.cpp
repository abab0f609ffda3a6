/*
 * Builds the filter form and keeps it in step with a settings object it shares with its opener.
 * viewDidLoad creates the controls, snapshots the settings, and then either shows the known place
 * or asks GPS for one. Place and sort order go into the settings as soon as they change, while the
 * sliders and the switch are read when saveFilterData runs. Leaving by the back or Done button
 * saves, compares the form with the snapshot, reports the outcome through the refresh block and
 * pops the screen.
 */
#include "app/features/events/screens/KovaFilterViewController.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "app/base/foundation/ReadableColor.h"

#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/events/GPSLocationPicker.h"
#include "app/features/events/screens/LocationSettingsScreen.h"
#include "app/features/events/screens/StepSliderControl.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ModalTransitionStyle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Switch.h"
#include "platform/views/View.h"

#include <algorithm>

using platform::ui::BundledFont;
using platform::ui::Button;

namespace {
const QColor kLineColor = QColor::fromRgbF(0.7843f, 0.7843f, 0.8889f);
const QString kSetMyLocation = QStringLiteral("Set my location");

// Falls back to white when there is no current trainer, so the slider and Done button colours are
// defined either way.
QColor filterHighlightColor()
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    return trainer ? trainer->highlightColor() : QColor(Qt::white);
}

// Carries the image's scale over to the pixmap. Without the ratio, a 40 pixel wide bitmap at scale
// 2 would be drawn 40 points wide instead of 20.
QPixmap filterPixmap(const platform::ui::Image &image)
{
    QPixmap pixmap = QPixmap::fromImage(image.bitmap());
    pixmap.setDevicePixelRatio(image.scale());
    return pixmap;
}

// A one-point line along the bottom of `view`, following its width.
void addBottomLine(QWidget *view)
{
    auto *line = new platform::ui::View(view);
    // placeBottomLine finds the line again by this name, so the two strings must stay equal.
    line->setObjectName(QStringLiteral("bottomLine"));
    line->setBackgroundColor(kLineColor);
    line->setGeometry(0, view->height() - 1, view->width(), 1);
    line->show();
}

// Puts the line back on the bottom edge after the view has changed size. Only direct children are
// searched, and a view without such a line is left alone.
void placeBottomLine(QWidget *view)
{
    if (auto *line = view->findChild<QWidget *>(QStringLiteral("bottomLine"), Qt::FindDirectChildrenOnly))
        line->setGeometry(0, view->height() - 1, view->width(), 1);
}
} // namespace

KovaFilterViewController::KovaFilterViewController() = default;
KovaFilterViewController::~KovaFilterViewController() = default;

// The order of the steps matters here: the controls must exist before settings are applied to
// them, and the snapshot must be taken before setLocation can change the settings.
void KovaFilterViewController::viewDidLoad()
{
    // An opener that passed no settings gets a fresh object, since everything below dereferences
    // the pointer.
    if (!m_movaraSearchSettings)
        m_movaraSearchSettings = std::make_shared<MovaraSearchSettings>();
    QWidget *root = view();
    root->setAutoFillBackground(true);
    QPalette background = root->palette();
    background.setColor(QPalette::Window, Qt::white);
    root->setPalette(background);

    setTitle(QStringLiteral("Filter"));
    auto back = platform::ui::BarButtonItem::withImage(
        filterPixmap(ImageGlobal::imageWithImageName(QStringLiteral("icBack"), QColor(Qt::white))),
        [this] { didClickLeftBarButtonItem(); });
    back->setProperty("accessibleName", QStringLiteral("Back"));
    navigationItem().setLeftBarButtonItem(back);
    auto reset = platform::ui::BarButtonItem::withTitle(QStringLiteral("Reset"), [this] { didClickRightBarButtonItem(); });
    reset->setTintColor(Qt::white);
    navigationItem().setRightBarButtonItem(reset);
    // With the standard back button hidden, the bar's way back is the custom item above, which
    // saves before it pops.
    navigationItem().setHidesBackButton(true);

    const QColor nav = trainerBarColor();
    const QColor highlight = filterHighlightColor();
    const QColor grey(110, 110, 120);

    m_locationButton = new Button(root);
    m_locationButton->setImage(ImageGlobal::imageWithImageName(QStringLiteral("icLocation"), nav));
    m_locationButton->setTitleColor(nav);
    m_locationButton->setTintColor(nav);
    m_locationButton->setTitleFont(BundledFont::systemFont(16));
    m_locationButton->setGeometry(0, 0, 320, 54);
    addBottomLine(m_locationButton);
    connect(m_locationButton, &QAbstractButton::clicked, this, [this] { didClickLocationButton(); });

    m_whereLabel = ScreenLabel::make(root, {.font = BundledFont::systemFont(15), .colour = grey});
    m_whereFilterControl = new StepSliderControl(root);
    m_whereFilterControl->setGeometry(20, 0, 280, 28);
    m_whenLabel = ScreenLabel::make(root, {.font = BundledFont::systemFont(15), .colour = grey});
    m_whenFilterControl = new StepSliderControl(root);
    m_whenFilterControl->setGeometry(20, 0, 280, 28);
    m_whereFilterControl->setAccessibleName(QStringLiteral("Distance"));
    m_whenFilterControl->setAccessibleName(QStringLiteral("Date"));
    // The position in this list is the value stored as whereType, so index 2 means 50 miles. The
    // last entry stands for no limit and is worded differently by didChangeWhereFilterControl.
    m_whereArray = {QStringLiteral("15"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100"),
                    QStringLiteral("Everywhere")};
    // Stored by position as whenType in the same way: index 1 means 14 days and the last entry
    // sets no limit.
    m_whenArray = {QStringLiteral("7"), QStringLiteral("14"), QStringLiteral("30"), QStringLiteral("90"),
                   QStringLiteral("Anytime")};
    for (StepSliderControl *slider : {m_whereFilterControl.data(), m_whenFilterControl.data()})
        slider->setColorsArray({nav, highlight});
    m_whereFilterControl->setTitles(m_whereArray);
    m_whenFilterControl->setTitles(m_whenArray);
    // The handlers write the two captions above the sliders, so they are attached before
    // setupWithLastSettings moves the sliders.
    m_whereFilterControl->addTarget(this, platform::ui::ControlEventValueChanged,
                                    [this](platform::ui::Control &) { didChangeWhereFilterControl(); });
    m_whenFilterControl->addTarget(this, platform::ui::ControlEventValueChanged,
                                   [this](platform::ui::Control &) { didChangeWhenFilterControl(); });

    m_eventLabel = ScreenLabel::make(root, {.font = BundledFont::systemFont(15), .colour = grey});
    m_eventLabel->setText(QStringLiteral("Include virtual events"));
    m_eventSwitch = new platform::ui::Switch(root);
    m_eventSwitch->setAccessibleName(m_eventLabel->text());
    m_eventSwitch->setOnTintColor(nav);

    m_sortLabel = ScreenLabel::make(root, {.font = BundledFont::systemFont(15), .colour = grey});
    m_sortLabel->setText(QStringLiteral("Sort by"));
    const QStringList sortTitles = {QStringLiteral("Relevance"), QStringLiteral("Distance"), QStringLiteral("Date")};
    QList<Button *> sorts;
    for (int tag = 0; tag < sortTitles.size(); ++tag) {
        auto *button = new Button(root);
        button->setTitle(sortTitles.at(tag));
        button->setTitleFont(BundledFont::systemFont(15));
        button->setTitleColor(grey);
        // Both looks are set up once per button, so setupButtonsSelectIndex has no more to do than
        // flip the selected state.
        button->setTitleColor(Qt::white, platform::ui::ControlStateSelected);
        button->setBackgroundImage(ImageGlobal::imageWithColor(nav, QSizeF(10, 10)), platform::ui::ControlStateSelected);
        button->setCornerRadius(4);
        button->setBorder(1, kLineColor);
        // The tag is the value that ends up in sortType: 0 for Relevance, 1 for Distance, 2 for
        // Date. Reordering sortTitles would change what stored settings mean.
        button->setProperty("tag", tag);
        connect(button, &QAbstractButton::clicked, this, [this, button] { didClickSortButton(button); });
        sorts << button;
    }
    // sortButtons() reads these three members, so they must be filled before the
    // setupButtonsSelectIndex call further down.
    m_relevanceButton = sorts.at(0);
    m_distanceButton = sorts.at(1);
    m_dateButton = sorts.at(2);

    m_doneButton = new Button(root);
    m_doneButton->setTitle(QStringLiteral("Done"));
    m_doneButton->setTitleFont(BundledFont::boldSystemFont(17));
    // The header colour's tone that reads on the highlight.
    m_doneButton->setTitleColor(ReadableColor::darkenedToRead(nav, highlight));
    m_doneButton->setBackgroundColor(highlight);
    m_doneButton->setCornerRadius(22);
    connect(m_doneButton, &QAbstractButton::clicked, this, [this] { didClickDoneButton(); });

    setupButtonsSelectIndex(0);
    // The copy is what calculateWhetherNeedRefresh compares against. Taken after setLocation, it
    // would already hold the new place name and hide that change.
    m_originalSearchSettings = m_movaraSearchSettings->copy();
    // A name made of spaces counts as no place, and then GPS is asked. Its answer sets a name that
    // differs from the blank one in the snapshot, so leaving afterwards reports a change.
    if (!m_movaraSearchSettings->locationName.trimmed().isEmpty())
        setLocation(m_movaraSearchSettings->location);
    else
        startLocation();
    // Runs last and replaces the provisional sort selection of 0 with the stored one.
    setupWithLastSettings();
}

// The bar belongs to the navigation controller and is shared with the other screens on its stack,
// so its look is applied on each appearance. Starting from the current appearance keeps the fields
// not set here.
void KovaFilterViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController()) {
        platform::ui::NavigationBar *bar = navigation->navigationBar();
        platform::ui::NavigationBarAppearance appearance = bar->standardAppearance();
        appearance.backgroundColor = trainerBarColor();
        appearance.backgroundImage = QPixmap();
        appearance.titleColor = Qt::white;
        // Both appearances get the same values, so the bar looks alike whether or not content is
        // scrolled under it.
        bar->setStandardAppearance(appearance);
        bar->setScrollEdgeAppearance(appearance);
        bar->setTranslucent(false);
    }
}

void KovaFilterViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
}

// Stacks the rows from the top with a running y: the location button at 0, distance at 64, date at
// 142, virtual events at 220 and sorting at 270. The Done button is placed from the bottom edge
// instead.
void KovaFilterViewController::viewDidLayoutSubviews()
{
    const int width = view()->width();
    int y = 0;
    m_locationButton->setGeometry(0, y, width, 54);
    placeBottomLine(m_locationButton);
    y += 64;
    m_whereLabel->setGeometry(20, y, width - 40, 22);
    m_whereFilterControl->setGeometry(20, y + 30, width - 40, 28);
    y += 78;
    m_whenLabel->setGeometry(20, y, width - 40, 22);
    m_whenFilterControl->setGeometry(20, y + 30, width - 40, 28);
    y += 78;
    m_eventLabel->setGeometry(20, y + 4, width - 100, 24);
    m_eventSwitch->setGeometry(width - 20 - m_eventSwitch->sizeHint().width(), y, m_eventSwitch->sizeHint().width(),
                               m_eventSwitch->sizeHint().height());
    y += 50;
    m_sortLabel->setGeometry(20, y, width - 40, 22);
    // Takes off the two 20 point margins and the two 8 point gaps. A width of 320 gives (320 - 40
    // - 16) / 3 = 88, so the buttons start at 20, 116 and 212 and the last ends at 300.
    const int buttonWidth = (width - 40 - 16) / 3;
    int x = 20;
    for (Button *button : sortButtons()) {
        button->setGeometry(x, y + 30, buttonWidth, 34);
        x += buttonWidth + 8;
    }
    m_doneButton->setGeometry(20, view()->height() - 70, width - 40, 44);
}

QList<Button *> KovaFilterViewController::sortButtons() const
{
    return {m_relevanceButton, m_distanceButton, m_dateButton};
}

// Applies a place to the settings and to the location button's title. The search scope decides the
// outcome, so a caller that wants another scope must set it before calling. A null location is
// allowed and stands for an unknown place.
void KovaFilterViewController::setLocation(const LocationPtr &location)
{
    m_location = location;
    MovaraSearchSettings &settings = *m_movaraSearchSettings;
    // The default name, which stays when the scope is everywhere or no location is given. A local
    // place overwrites it below.
    settings.locationName = QStringLiteral("USA");
    QString title;
    if (settings.searchScope == MovaraSearchSettings::kScopeEverywhere) {
        title = MovaraSearchSettings::kScopeEverywhere;
    } else {
        // Whatever other value the scope held is turned into local here.
        settings.searchScope = MovaraSearchSettings::kScopeLocal;
        if (location) {
            settings.location = location;
            settings.locationName = location->name;
            title = location->name;
        } else {
            // No place is known: the button invites the user to choose one, and settings.location
            // keeps its earlier value.
            title = kSetMyLocation;
        }
    }
    // The spaces set the title off the pin; the name is the place alone.
    m_locationButton->setTitle(QStringLiteral("  ") + title);
    m_locationButton->setAccessibleName(title);
}

// Asks the shared picker for the current position. Until the answer comes, m_isLoadingLocation
// makes the location button ignore taps.
void KovaFilterViewController::startLocation()
{
    m_isLoadingLocation = true;
    // The picker is shared and can answer after this screen is gone, so the callback holds a
    // pointer that turns null with the screen.
    QPointer<KovaFilterViewController> self(this);
    GPSLocationPicker::shareGPSLocationPicker().startLocationAndCompletion(
        [self](LocationPtr location, const std::optional<platform::Error> &error) {
            if (!self)
                return;
            self->m_isLoadingLocation = false;
            // On an error the place is treated as unknown, whatever location was passed along.
            self->setLocation(error ? nullptr : location);
            if (!error)
                GPSLocationPicker::shareGPSLocationPicker().stop();
        });
}

// Copies the settings into the controls, the reverse of saveFilterData. The controls must already
// exist.
void KovaFilterViewController::setupWithLastSettings()
{
    const MovaraSearchSettings &settings = *m_movaraSearchSettings;
    // The sliders have five stops, so a stored value outside 0 to 4 is pulled to the nearest end:
    // 7 becomes 4, Everywhere, and -1 becomes 0, 15 miles. Clamping before the cast keeps a
    // negative value from turning into a huge unsigned index.
    m_whereFilterControl->setSelectedIndex(unsigned(std::clamp<qint64>(settings.whereType, 0, 4)));
    m_whenFilterControl->setSelectedIndex(unsigned(std::clamp<qint64>(settings.whenType, 0, 4)));
    m_eventSwitch->setOn(settings.eventOn);
    setupButtonsSelectIndex(settings.sortType);
}

// Writes the sliders and the switch into the shared settings. Place and sort order need no
// copying, because setLocation and didClickSortButton have already written them.
void KovaFilterViewController::saveFilterData()
{
    MovaraSearchSettings &settings = *m_movaraSearchSettings;
    settings.whereType = m_whereFilterControl->selectedIndex();
    settings.whenType = m_whenFilterControl->selectedIndex();
    settings.eventOn = m_eventSwitch->isOn();
    // The shared object is updated either way; this flag decides just whether the values are also
    // stored.
    if (m_needToSaveFilter)
        MovaraSearchSettings::saveSearchSettings(settings);
}

// Compares the snapshot with the controls and with the settings that are written at once. With a
// snapshot whereType of 3, a slider left on 2 gives true, while moving it away and back to 3 gives
// false.
void KovaFilterViewController::calculateWhetherNeedRefresh()
{
    const MovaraSearchSettings &before = *m_originalSearchSettings;
    const MovaraSearchSettings &now = *m_movaraSearchSettings;
    // The index is unsigned and the setting signed, so the cast makes both sides the same signed
    // type.
    m_needRefresh = before.whereType != qint64(m_whereFilterControl->selectedIndex())
                    || before.whenType != qint64(m_whenFilterControl->selectedIndex())
                    || before.eventOn != m_eventSwitch->isOn() || before.locationName != now.locationName
                    || before.sortType != now.sortType;
}

void KovaFilterViewController::saveFilterAndPopViewController()
{
    // Saving comes before the block because the opener may search with the same settings object
    // inside it, as the event search screen does. The comparison still works, since it uses the
    // snapshot.
    saveFilterData();
    if (m_refreshBlock) {
        calculateWhetherNeedRefresh();
        m_refreshBlock(m_needRefresh);
    }
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Selects the button whose tag equals the index and clears the others, so at most one is selected.
// A value that matches no tag, such as 5, leaves all three unselected.
void KovaFilterViewController::setupButtonsSelectIndex(qint64 index)
{
    for (Button *button : sortButtons())
        button->setSelected(button->property("tag").toLongLong() == index);
}

// Returns the form to its defaults and writes them into the settings at once. The position is
// asked for again, and its answer arrives later through setLocation.
void KovaFilterViewController::didClickRightBarButtonItem()
{
    startLocation();
    // Stop 3 is 100 miles, and stop 4 on the date slider is Anytime.
    m_whereFilterControl->setSelectedIndex(3);
    m_whenFilterControl->setSelectedIndex(4);
    m_eventSwitch->setOn(false);
    didClickSortButton(m_relevanceButton);
    saveFilterData();
}

// Opens the place picker on the same settings object, unless a position request is still running
// and could overwrite the choice.
void KovaFilterViewController::didClickLocationButton()
{
    if (m_isLoadingLocation)
        return;
    QPointer<KovaFilterViewController> self(this);
    auto picker = LocationSettingsScreen::make(m_movaraSearchSettings, [self](LocationPtr location, bool everywhere) {
        // Comes before the check on the screen, so the picker is stopped even if the screen has
        // gone.
        GPSLocationPicker::shareGPSLocationPicker().stop();
        if (!self)
            return;
        self->m_isLoadingLocation = false;
        // The scope must be set first, because setLocation reads it to choose the title and the
        // place name.
        self->m_movaraSearchSettings->searchScope =
            everywhere ? MovaraSearchSettings::kScopeEverywhere : MovaraSearchSettings::kScopeLocal;
        self->setLocation(location);
    });
    if (!picker)
        return;
    // The picker gets a navigation controller of its own, since it is presented over this screen
    // and not pushed onto its stack.
    auto navigation = std::make_shared<platform::ui::NavigationController>(picker);
    navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    platform::ui::setModalTransitionStyle(*navigation, platform::ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(navigation, true);
}

// Serves both a tap and the reset. The choice goes straight into the shared settings and does not
// wait for the screen to close.
void KovaFilterViewController::didClickSortButton(Button *button)
{
    const qint64 tag = button->property("tag").toLongLong();
    m_movaraSearchSettings->sortType = tag;
    setupButtonsSelectIndex(tag);
}

// Words the caption from the slider's stop. Stop 3 of the five gives "Within 100 miles"; stop 4
// fails the test 4 < 4, so its title "Everywhere" stands alone.
void KovaFilterViewController::didChangeWhereFilterControl()
{
    const unsigned index = m_whereFilterControl->selectedIndex();
    const QString title = m_whereArray.value(int(index));
    m_whereLabel->setText(index < unsigned(m_whereArray.size() - 1) ? QStringLiteral("Within %1 miles").arg(title)
                                                                    : title);
}

// Works like the distance caption: stop 2 gives "Next 30 days" and the last stop shows "Anytime"
// alone.
void KovaFilterViewController::didChangeWhenFilterControl()
{
    const unsigned index = m_whenFilterControl->selectedIndex();
    const QString title = m_whenArray.value(int(index));
    m_whenLabel->setText(index < unsigned(m_whenArray.size() - 1) ? QStringLiteral("Next %1 days").arg(title) : title);
}
