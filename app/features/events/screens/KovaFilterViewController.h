/*
 * Declares the filter screen as a form over shared settings. An opener passes the settings object,
 * the save flag and the refresh block before pushing the screen, because loading the view already
 * reads the settings. The methods below then move values between that object and the controls, and
 * the refresh block carries the result back.
 */
#pragma once

#include "app/services/events/Location.h"
#include "app/services/events/MovaraSearchSettings.h"

#include "platform/ui/ViewController.h"
#include "platform/views/Button.h"
#include "platform/views/Switch.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "app/features/events/screens/StepSliderControl.h"

// Narrows the race search: place, radius, date window, virtual races and
// sort order. It edits the opener's settings object in place; leaving
// (back or Done) writes the sliders and the switch into it, stores it when
// the opener asked (the tab does, the search screen does not) and tells the
// opener whether anything changed.
class KovaFilterViewController : public platform::ui::ViewController
{
    Q_OBJECT

public:
    KovaFilterViewController();
    ~KovaFilterViewController() override;

    // Keeps the caller's pointer without copying, so edits show up in the caller's object. It must
    // be set before the view loads; otherwise viewDidLoad creates settings of its own.
    void setMovaraSearchSettings(const MovaraSearchSettingsPtr &settings) { m_movaraSearchSettings = settings; }
    MovaraSearchSettingsPtr movaraSearchSettings() const { return m_movaraSearchSettings; }
    void setNeedToSaveFilter(bool save) { m_needToSaveFilter = save; }
    // The block runs once the settings are saved and before the screen is popped. It is called
    // with false too, so the receiver has to check the argument.
    void setRefreshBlock(std::function<void(bool refresh)> block) { m_refreshBlock = std::move(block); }

    void setLocation(const LocationPtr &location);
    void startLocation();
    void setupWithLastSettings();
    // Reads the controls, so the view must be loaded.
    void saveFilterData();
    void calculateWhetherNeedRefresh();
    void saveFilterAndPopViewController();
    void setupButtonsSelectIndex(qint64 index);

    void didClickLeftBarButtonItem() { saveFilterAndPopViewController(); }
    void didClickRightBarButtonItem();
    void didClickDoneButton() { saveFilterAndPopViewController(); }
    void didClickLocationButton();
    void didClickSortButton(platform::ui::Button *button);
    void didChangeWhereFilterControl();
    void didChangeWhenFilterControl();

    // Holds the result of the last calculateWhetherNeedRefresh; it is false until then and stays
    // so when no refresh block is set.
    bool needRefresh() const { return m_needRefresh; }
    // True from startLocation until the picker answers or the user picks a place.
    bool isLoadingLocation() const { return m_isLoadingLocation; }
    platform::ui::Button *locationButton() const { return m_locationButton; }
    StepSliderControl *whereFilterControl() const { return m_whereFilterControl; }
    StepSliderControl *whenFilterControl() const { return m_whenFilterControl; }
    QLabel *whereLabel() const { return m_whereLabel; }
    QLabel *whenLabel() const { return m_whenLabel; }
    platform::ui::Switch *eventSwitch() const { return m_eventSwitch; }
    QList<platform::ui::Button *> sortButtons() const;
    platform::ui::Button *doneButton() const { return m_doneButton; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    MovaraSearchSettingsPtr m_movaraSearchSettings;
    // A copy made while the view loads, kept unchanged as the base for the comparison on leaving.
    MovaraSearchSettingsPtr m_originalSearchSettings;
    bool m_needToSaveFilter = false;
    std::function<void(bool)> m_refreshBlock;
    bool m_needRefresh = false;
    LocationPtr m_location;
    bool m_isLoadingLocation = false;
    // Slider titles in stop order. The position is the stored value, and the last entry means no
    // limit.
    QStringList m_whereArray;
    QStringList m_whenArray;
    quint64 m_locationRequest = 0;

    // The controls are created as children of the root view, which owns them. These pointers do
    // not own anything, and they become null if a control is destroyed.
    QPointer<platform::ui::Button> m_locationButton;
    QPointer<QLabel> m_whereLabel;
    QPointer<StepSliderControl> m_whereFilterControl;
    QPointer<QLabel> m_whenLabel;
    QPointer<StepSliderControl> m_whenFilterControl;
    QPointer<QLabel> m_eventLabel;
    QPointer<platform::ui::Switch> m_eventSwitch;
    QPointer<QLabel> m_sortLabel;
    QPointer<platform::ui::Button> m_relevanceButton;
    QPointer<platform::ui::Button> m_distanceButton;
    QPointer<platform::ui::Button> m_dateButton;
    QPointer<platform::ui::Button> m_doneButton;
};
