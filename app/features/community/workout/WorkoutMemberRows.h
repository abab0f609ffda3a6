#pragma once

#include "app/services/network/NetworkHelperBase.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QObject;

namespace platform::ui {
class ActivityIndicatorView;
class ViewController;
} // namespace platform::ui

// What the comments and high-fives screens of a workout share: loading a
// member list, reading a member row of the service's answer, opening that
// member's profile, and judging a failed call.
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

// A member list of the workout: the service action named in alerts, and
// where the list stands in the answer (answer.results.<call>.<listKey>).
struct ListCall
{
    QString action;
    QString call;
    QString listKey;
};
// Starts a request with the blocks it is given.
using ListRequest = std::function<void(NetworkHelperBase::SuccessBlock, NetworkHelperBase::FailureBlock)>;

// Loads the list with `spinner` turning: the answer's list goes to `show`
// while `screen` lives; a refusal or a failure stops the spinner and alerts
// (a failure also after the screen has gone).
void loadList(QObject *screen, platform::ui::ActivityIndicatorView *spinner, const ListCall &list,
              const ListRequest &request, std::function<void(const QVariantList &)> show);

} // namespace WorkoutMemberRows
