#pragma once

#include "app/services/community/CommunityRecords.h"
#include "app/services/community/FeedPostData.h"
#include "app/services/community/KovaAuthor.h"
#include "app/services/community/KovaCommunityAPIManager.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/tables/IndexPath.h"
#include "platform/tables/TableView.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One row of a community list: a post, a comment, or a marker text.
using CommunityRow = std::variant<std::shared_ptr<FeedPostData>, std::shared_ptr<KovaComment>, QString>;

// The base of the community screens that list posts (feeds, profile, post
// detail): a back button, a service manager, the rows, and the actions on
// posts that the post cells reach through the screen showing them.
//
// Rows are found by what they hold, never by a position kept from earlier:
// a post detail reports the id of the post it deleted and the opener
// removes the row holding that id, or nothing when its list no longer has
// it (it may have been reloaded meanwhile).
class KovaCommunityBaseViewController : public KovaTrainerBackgroundViewController
{
    Q_OBJECT
public:
    using RefreshBlock = std::function<void()>;
    // Told the id of the post that was deleted.
    using DeleteBlock = std::function<void(const QVariant &postId)>;

    static inline const QString kHighFiveOfflineTitle = QStringLiteral("Connection Problem");
    static inline const QString kHighFiveOfflineMessage =
        QStringLiteral("Cannot send high five. Please check your internet connection and try again.");
    static inline const QString kLikingText = QStringLiteral("Liking...");

    KovaCommunityBaseViewController();
    ~KovaCommunityBaseViewController() override;

    // The table showing dataArray(); each subclass sets its own.
    platform::ui::TableView *baseTableView() const { return m_baseTableView; }
    void setBaseTableView(platform::ui::TableView *table) { m_baseTableView = table; }
    std::shared_ptr<KovaCommunityAPIManager> communityAPIManager() const { return m_communityAPIManager; }
    QList<CommunityRow> &dataArray() { return m_dataArray; }
    const QList<CommunityRow> &dataArray() const { return m_dataArray; }

    RefreshBlock refreshBlock() const { return m_refreshBlock; }
    void setRefreshBlock(RefreshBlock block) { m_refreshBlock = std::move(block); }
    DeleteBlock deleteBlock() const { return m_deleteBlock; }
    void setDeleteBlock(DeleteBlock block) { m_deleteBlock = std::move(block); }

    // The back button and a new service manager.
    void updateNavBgColor();
    virtual void didClickLeftBarButtonItem();

    // Gives the post a high five: nothing when the post may not get one or
    // one is on its way already; offline an alert, signed out the sign-in.
    // On success the post counts the user's high five, `refreshBlock` runs
    // and a community badge earned at the new total pops up.
    void addHighfiveWithFeedPost(const std::shared_ptr<FeedPostData> &post, RefreshBlock refreshBlock);
    bool isHighFiveSending(const std::shared_ptr<FeedPostData> &post) const;
    // Reads the list again; the subclasses do.
    virtual void fetchCommunityListWithRefresh(bool refresh);
    // Removes that row (with a fade); a path past the rows removes nothing.
    void deleteCellAtIndexPath(const platform::ui::IndexPath &indexPath);
    // Removes the row holding the post with that id; false when no row
    // holds it (or the id is not a number).
    bool deleteRowForPostId(const QVariant &postId);
    // Opens the detail of the post in that row; nothing for another row.
    void pushPostDetailVCAtIndexPath(const platform::ui::IndexPath &indexPath);
    // Opens the post's detail. Its delete removes the row holding the post's
    // id; its refresh reads this list again.
    void pushPostDetailForPost(const std::shared_ptr<FeedPostData> &post);
    // Opens the author's profile: the house account always, anyone else
    // when signed in (else the sign-in starts). An author without an id
    // opens nothing.
    virtual void pushCommunityProfileWithAuthor(const std::shared_ptr<KovaAuthor> &author);

    // The post a row holds, if it holds one.
    std::shared_ptr<FeedPostData> postAtRow(int row) const;
    // The request parameters of the page older than the posts listed: the
    // boundary is the last post with both an id and a time; without one
    // there is no older page to ask for.
    std::optional<QVariantMap> nextPageParameters() const;
    static bool samePostId(const QVariant &a, const QVariant &b);

protected:
    // The feed pages keep their own bar: appearing does not reset it.
    virtual bool isFeedPage() const { return false; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<platform::ui::TableView> m_baseTableView;
    std::shared_ptr<KovaCommunityAPIManager> m_communityAPIManager;
    QList<CommunityRow> m_dataArray;
    RefreshBlock m_refreshBlock;
    DeleteBlock m_deleteBlock;
    QSet<const FeedPostData *> m_highFivesSending;
};
