#pragma once

#include "app/screenkit/widgets/RetryMessageView.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <optional>

// "Movara Apps": the maker's other apps, one row each. The list is fetched
// once per screen, on its first appearance, under the busy overlay and the
// network activity indicator; later appearances only reload. Then each app
// is looked up in the store (link and artwork), on the main thread, and its
// row fills in as its lookup ends, in any order. Every lookup ends with one
// refresh, success or not, and the refreshes are counted per screen: when
// all lookups of this screen have ended (or there were none) the indicator
// goes off. A list that cannot be fetched is said so in the list's place,
// with a button that fetches it again. A tapped row opens its store page, an https address, outside the
// app; a row without one does nothing. Main thread only.
class MovaraDotComAppListViewController : public platform::ui::ViewController,
                                          private platform::ui::TableViewDataSource,
                                          private platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static inline const QString kStoryboard = QStringLiteral("SettingsStoryboard");
    static inline const QString kIdentifier = QStringLiteral("MovaraDotComAppListViewController");
    static constexpr double kEstimatedRowHeight = 110;
    static inline const QString kNotLoadedMessage = QStringLiteral(
        "The Movara apps could not be loaded. Please check your internet connection and try again.");

    MovaraDotComAppListViewController() = default;
    ~MovaraDotComAppListViewController() override;

    static void registerInStoryboard();
    static bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }

    // Entries with "appID", "appName", "appShortDesc" and, once looked up,
    // "appInstallURL" and "appImage" (a platform::ui::Image); nullopt until
    // the list was fetched.
    const std::optional<QList<QVariantMap>> &ourApps() const { return m_ourApps; }
    void setOurApps(const std::optional<QList<QVariantMap>> &apps) { m_ourApps = apps; }

    platform::ui::TableView *tableView() const { return m_tableView; }
    // Shown in the list's place while the last fetch failed; made then.
    RetryMessageView *failureView() const { return m_failureView; }

    void fetchAppList();
    void fetchAppStoreDataForApp(int index);
    void refreshView();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    void setNetworkActivity(bool on);
    void showFailureView();
    void applyLookup(int index, const QString &appId, const QString &installUrl, const QVariant &image);

    std::optional<QList<QVariantMap>> m_ourApps;
    QPointer<platform::ui::TableView> m_tableView;
    QPointer<RetryMessageView> m_failureView;
    int m_refreshCount = 0;
    bool m_showsNetworkActivity = false;
};
