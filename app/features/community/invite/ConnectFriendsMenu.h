#pragma once

#include <QList>
#include <QString>

// The entries of the Connect Friends menu, by section. Taps act on the
// entry a row shows, so hiding an entry never shifts another's action.
namespace ConnectFriendsMenu {

enum class Entry { Contacts, Facebook, InviteByText, InviteByEmail };

struct Item
{
    Entry entry;
    QString title;
    QString iconName;
};

// Section 0 finds people to follow, section 1 invites. The social-network
// row is listed only while a social session is installed.
QList<QList<Item>> sections(bool hasSocialSession);

} // namespace ConnectFriendsMenu
