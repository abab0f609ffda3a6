#pragma once

#include "app/services/community/CommunityRecords.h"
#include "app/services/community/KovaCommunityAPIManager.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

// "Notifications": who recently high-fived or commented on the signed-in
// user's posts, in the order the service gives them. A tap on a person's
// avatar or name opens their profile; a tap elsewhere on a row opens the
// post, and deleting the post there fetches the list again. The list loads
// when its view loads and after such a delete, never on appearing, and it
// does not touch the unread-news counters (whoever opens it clears them).
//
// Registered in the storyboard registry under kNibName as both storyboard
// and identifier; the Community tab opens it from there.
class KovaCommunityNewsListViewController : public KovaTrainerBackgroundViewController,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate,
                                            public LeftBarButtonItemHandler
{
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("KovaCommunityNewsListViewController");
    static inline const QString kTitle = QStringLiteral("Notifications");
    static inline const QString kOfflineTitle = QStringLiteral("Connection Problem");
    static inline const QString kOfflineMessage =
        QStringLiteral("Cannot load news. Please check your internet connection and try again.");
    static inline const QString kLoadingText = QStringLiteral("Loading...");

    KovaCommunityNewsListViewController();
    ~KovaCommunityNewsListViewController() override;

    static void registerInStoryboard();

    platform::ui::TableView *tableView() const { return m_tableView; }
    const QList<std::shared_ptr<KovaNew>> &newsList() const { return m_newsList; }
    std::shared_ptr<KovaCommunityAPIManager> communityAPIManager() const { return m_communityAPIManager; }

    // The back arrow: pops the screen.
    void didClickLeftBarButtonItem() override;
    // Fetches the news again; offline an alert and the list stays.
    void loadNews();

    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void pushProfileForUserId(qint64 userId);
    void pushPostDetailForItem(const std::shared_ptr<KovaNew> &item);

    QPointer<platform::ui::TableView> m_tableView;
    QList<std::shared_ptr<KovaNew>> m_newsList;
    std::shared_ptr<KovaCommunityAPIManager> m_communityAPIManager;
};
