#pragma once

#include "app/services/account/UserSummary.h"
#include "app/features/community/screens/KovaNumberInfoButton.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QLabel>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class MobileUser;

// A member's header: avatar, name, the follow-state button and four
// counters (posts, badges, followers, followings). Whether it shows the
// signed-in user is the owner's call (isSelf), made by user id: then the
// follow-state button is hidden.
class KovaCommunityHeaderView : public platform::ui::View
{
    Q_OBJECT
public:
    enum CounterTag { PostsTag = 0, BadgesTag = 1, FollowersTag = 2, FollowingsTag = 3 };
    using HeaderBlock = std::function<void(int tag)>;
    using DetailBlock = std::function<void(platform::ui::Button *button)>;

    // Follow-state titles: 0 not following, 1 following, 2 requested.
    static QString titleForFollowState(int state);

    explicit KovaCommunityHeaderView(const QRect &frame, QWidget *parent = nullptr);

    std::shared_ptr<UserSummary> userSummary() const { return m_userSummary; }
    // None is ignored.
    void setUserSummary(const std::shared_ptr<UserSummary> &summary);
    quint64 badgesCount() const { return m_badgesCount; }
    void setBadgesCount(quint64 count);
    bool isSelf() const { return m_isSelf; }
    void setIsSelf(bool isSelf) { m_isSelf = isSelf; }
    void setHeaderBlock(HeaderBlock block) { m_headerBlock = std::move(block); }
    void setDetailBlock(DetailBlock block) { m_detailBlock = std::move(block); }

    // Avatar and name of the signed-in user's record; nothing else.
    void updateUserInfoWithUser(const std::shared_ptr<MobileUser> &user);
    // The avatar ring's colour.
    void changeColorByColor(const QColor &color);

    void didClickButton(KovaNumberInfoButton *button);
    void didClickDetailButton(platform::ui::Button *button);

    platform::ui::ImageView *headerImageView();
    QLabel *nameLabel();
    platform::ui::Button *editButton();
    KovaNumberInfoButton *postsButton();
    KovaNumberInfoButton *badgesButton();
    KovaNumberInfoButton *followersButton();
    KovaNumberInfoButton *followingsButton();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void centreAvatar();
    void makeButtons();

    std::shared_ptr<UserSummary> m_userSummary;
    quint64 m_badgesCount = 0;
    bool m_isSelf = false;
    HeaderBlock m_headerBlock;
    DetailBlock m_detailBlock;
    QColor m_ringColor;

    QPointer<platform::ui::ImageView> m_headerImageView;
    QPointer<QLabel> m_nameLabel;
    QPointer<platform::ui::Button> m_editButton;
    QList<QPointer<KovaNumberInfoButton>> m_counters;
    // The dark band under the name and the counters, so that they read on
    // the trainer's art; made with the counters.
    QPointer<platform::ui::View> m_scrim;
};
