#pragma once

#include "app/services/events/MapLocation.h"
#include "app/services/events/MapLocationSearch.h"
#include "app/features/events/screens/LocationSettingsScreen.h"

#include "platform/location/LocationManager.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/views/TextField.h"

#include <QPointer>

#include <memory>

// Picks the place the event search runs near: the device's current place,
// a city found by its name, the previous choice or everywhere. It changes
// nothing itself; the opener applies the pick. The first row says "Current
// location unavailable" (grey, not selectable) while there is no real
// current place, and a place the user chose earlier is never called
// current. A picked state name without a code gets its capital's ZIP.
// While location access is undecided it first says what the place is for
// ("Turn On Location", "Continue" opens the app's settings), then asks for
// access while in use. Access granted while it is open is one security
// event; access given before it opened is none. A city search that cannot
// reach the service (offline, or the request failed) says so in the
// standard failure alert.
class LocationSettingsViewController : public platform::ui::ViewController,
                                       public LocationSettingsScreen::Picker,
                                       public MapLocationSearchDelegate,
                                       public platform::LocationManagerDelegate,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::TextFieldDelegate
{
    Q_OBJECT

public:
    static inline const QString kUnavailable = QStringLiteral("Current location unavailable");

    static void registerInStoryboard();

    LocationSettingsViewController();
    ~LocationSettingsViewController() override;

    void setMovaraSearchSettings(const MovaraSearchSettingsPtr &settings) override { m_settings = settings; }
    void setSelectBlock(LocationSettingsScreen::SelectBlock block) override { m_selectBlock = std::move(block); }

    // The capital's code of a state's full name (", USA" removed), or none.
    static QString getZipForStateCapitalOf(const QString &name);
    void resetLocationResults();
    void cancelView();
    void searchWithText(const QString &text);

    platform::ui::TableView *locationTableView() const { return m_table; }
    platform::ui::TextField *locationSearchBar() const { return m_searchBar; }
    platform::LocationManager *locationManager() const { return m_locationManager.get(); }
    // The text of a row as shown.
    QString rowText(int section, int row) const;
    bool isRowSelectable(int section, int row) const;

    void locationSearchDidComplete(const QList<MapLocationPtr> &places) override;
    void locationSearchDidFail(const std::optional<platform::Error> &error) override;
    void didChangeAuthorizationStatus(platform::LocationManager &manager,
                                      platform::LocationAuthorizationStatus status) override;
    void didUpdateLocations(platform::LocationManager &manager, const QList<platform::Location> &locations) override;
    bool textFieldShouldReturn(platform::ui::TextField &field) override;

    int numberOfSections(platform::ui::TableView *tableView) override;
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &) override { return 44; }
    double heightForHeaderInSection(platform::ui::TableView *, int) override { return 40; }
    QWidget *viewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    std::optional<platform::ui::IndexPath> willSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                                                    const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The current place when it is the device's own and has a name.
    MapLocationPtr realCurrentLocation() const;
    void pick(const LocationPtr &location, bool everywhere);

    MovaraSearchSettingsPtr m_settings;
    LocationSettingsScreen::SelectBlock m_selectBlock;
    QList<MapLocationPtr> m_locationResults;
    MapLocationPtr m_currentLocation;
    std::unique_ptr<platform::LocationManager> m_locationManager;
    std::unique_ptr<MapLocationSearch> m_locationSearch;
    bool m_granted = false;
    bool m_located = false;
    QPointer<platform::ui::TextField> m_searchBar;
    QPointer<platform::ui::TableView> m_table;
};
