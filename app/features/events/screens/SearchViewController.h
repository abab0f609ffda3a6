#pragma once

#include "app/services/events/MovaraSearchSettings.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

class KovaEventHeaderView;
class KovaEventListViewController;
class KovaFavoriteEventListViewController;
class SegmentedViewController;

namespace platform::ui {
class ScrollView;
}

// The Events tab's root: a collapsing header over the All and Favorites
// pages, with bar buttons to the search and filter screens. It resolves the
// search place once when its view loads: a stored place searches at once;
// without one it searches "USA" everywhere, and with location access it
// asks the shared picker for the current place and searches there.
//
// The header takes a list's scroll until it is fully collapsed under the
// bar or fully expanded; the bar fades in as it collapses.
class SearchViewController : public KovaTrainerBackgroundViewController
{
    Q_OBJECT

public:
    static inline const QString kIdentifier = QStringLiteral("SearchViewController");

    // Registers the screen as the Events tab's root.
    static void registerInStoryboard();

    // How the bar buttons open the search and filter screens: the search
    // button opens nothing until an opener is installed; the filter button
    // pushes the filter on the tab's settings (stored on leaving) unless
    // one is installed.
    using ScreenOpener = std::function<void(SearchViewController &tab)>;
    static void setSearchScreenOpener(ScreenOpener opener);
    static void setFilterScreenOpener(ScreenOpener opener);

    SearchViewController();
    ~SearchViewController() override;

    MovaraSearchSettingsPtr currentSearchSettings() const { return m_currentSearchSettings; }
    void setCurrentSearchSettings(const MovaraSearchSettingsPtr &settings) { m_currentSearchSettings = settings; }

    void fetchEvents();
    // A page found no settings to search with: resolves the place again,
    // once the tab's own first look-up has run (the pages' first load comes
    // before it and waits for it).
    void lookUpPlaceAgain();
    // Hands the settings to both pages and refreshes the page in sight; the
    // other page refreshes when it is next shown.
    void refreshData();
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView);
    void changeColorByTrainer();
    void setupNavigationBarAlpha(double alpha);
    void calculateNavigationBarAlpha();
    // Where the header rests when expanded: under the bar.
    double navigationBarBottom() const;
    double oldNavigationbarAlpha() const { return m_oldNavigationbarAlpha; }

    void didClickLeftBarButtonItem();
    void didClickRightBarButtonItem();

    KovaEventHeaderView *headerView();
    SegmentedViewController *segmentViewController() const { return m_segmentViewController.get(); }
    KovaEventListViewController *eventListViewController() const { return m_eventListViewController.get(); }
    KovaFavoriteEventListViewController *favoriteEventListViewController() const
    {
        return m_favoriteEventListViewController.get();
    }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void placeSegmentsUnderHeader();
    bool isVisibleScreen() const;

    std::shared_ptr<SegmentedViewController> m_segmentViewController;
    std::shared_ptr<KovaEventListViewController> m_eventListViewController;
    std::shared_ptr<KovaFavoriteEventListViewController> m_favoriteEventListViewController;
    MovaraSearchSettingsPtr m_currentSearchSettings;
    QPointer<KovaEventHeaderView> m_headerView;
    double m_oldNavigationbarAlpha = 0;
    bool m_placeLookedUp = false;
};
