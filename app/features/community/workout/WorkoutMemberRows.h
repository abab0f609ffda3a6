#pragma once

#include "app/services/network/NetworkHelperBase.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace platform::ui {
class ViewController;
}

// What the comments and high-fives screens of a workout share: reading a
// member row of the service's answer, opening that member's profile, and
// judging a failed call.
namespace WorkoutMemberRows {

struct Member
{
    QString displayName;
    QString message;
    QString pictureUrl;
    std::optional<qint64> userId; // none when the row lacks a usable "userId"
};

// Missing texts read as empty text.
Member memberFromRow(const QVariant &row);

// answer.results.<call>.<listKey>, or an empty list.
QVariantList listIn(const QVariant &answer, const QString &call, const QString &listKey);

// Pushes the member's profile (registry screen, bottom bar hidden) on the
// screen's navigation stack; nothing without a user id, a navigation
// stack or a registered profile screen.
void pushProfile(platform::ui::ViewController &screen, const Member &member);

// The height of the screen's top that a translucent navigation bar covers
// (0 under an opaque or hidden bar): the lists start below it.
int topCoveredByBar(platform::ui::ViewController &screen);

// The service's own refusal is not a network failure.
bool isNetworkFailure(const platform::Error &error);

} // namespace WorkoutMemberRows
