#pragma once

#include <QString>

// The member profile screen as the community screens open it: made from the
// storyboard registry under its interface file's name (storyboard and
// identifier), given the member's id and the bar title, then pushed. The
// profile screen implements this and registers itself; until it does, a
// tapped name opens nothing.
class CommunityProfileOpening
{
public:
    static inline const QString kStoryboardName = QStringLiteral("KovaCommunityProfileViewController");
    static inline const QString kIdentifier = QStringLiteral("KovaCommunityProfileViewController");

    virtual ~CommunityProfileOpening() = default;
    virtual void setUserId(qint64 userId) = 0;
    virtual void setNavigationTitle(const QString &title) = 0;
};
