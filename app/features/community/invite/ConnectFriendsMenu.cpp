/*
 * Builds the menu afresh on each call, always as two sections. Without a social session the first
 * section just has one row fewer, so the invitations stay in section 1.
 */
#include "app/features/community/invite/ConnectFriendsMenu.h"

namespace ConnectFriendsMenu {

QList<QList<Item>> sections(bool hasSocialSession)
{
    QList<Item> follow{{Entry::Contacts, QStringLiteral("CONTACTS"), QStringLiteral("icContact")}};
    if (hasSocialSession)
        follow << Item{Entry::Facebook, QStringLiteral("FACEBOOK"), QStringLiteral("icon_facebook")};
    const QList<Item> invite{
        {Entry::InviteByText, QStringLiteral("INVITE BY TEXT"), QStringLiteral("icContactPhone")},
        {Entry::InviteByEmail, QStringLiteral("INVITE BY EMAIL"), QStringLiteral("icon_invite_by_email")},
    };
    return {follow, invite};
}

} // namespace ConnectFriendsMenu
