/*
 * Turns the service's nested answers into member lists, rows into members, and a member into a
 * pushed profile screen. loadList runs the request it is given and passes a successful answer
 * through listIn to the caller's block; memberFromRow reads a single row of such a list, and its
 * result is what pushProfile takes. Nothing is kept between calls: what must outlast loadList is
 * captured by its two blocks.
 */
#include "app/features/community/workout/WorkoutMemberRows.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/community/CommunityIds.h"
#include "app/features/community/screens/CommunityScreenSeams.h"
#include "app/base/foundation/DictionarySafeRead.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/views/ActivityIndicatorView.h"

#include <QPointer>

using DictionarySafeRead::safeObjectForKey;

namespace WorkoutMemberRows {

Member memberFromRow(const QVariant &row)
{
    // A variant that holds no map converts to an empty one, so a malformed row gives a member with
    // empty texts instead of an error.
    const QVariantMap map = row.toMap();
    Member member;
    member.displayName = safeObjectForKey(map, QStringLiteral("displayName"), QString()).toString();
    member.message = safeObjectForKey(map, QStringLiteral("message"), QString()).toString();
    member.pictureUrl = safeObjectForKey(map, QStringLiteral("pictureUrl"), QString()).toString();
    // Ids are positive whole numbers; anything else opens no profile.
    if (const auto id = CommunityIds::wholeNumber(safeObjectForKey(map, QStringLiteral("userId"))); id && *id > 0)
        member.userId = *id;
    return member;
}

QVariantList listIn(const QVariant &answer, const QString &call, const QString &listKey)
{
    // Each level falls back to an empty container, so a missing key ends in an empty list. With
    // call "c" and listKey "k", {results: {c: {k: [a, b]}}} gives [a, b].
    const QVariantMap results = safeObjectForKey(answer.toMap(), QStringLiteral("results"), QVariantMap()).toMap();
    const QVariantMap inner = safeObjectForKey(results, call, QVariantMap()).toMap();
    return safeObjectForKey(inner, listKey, QVariantList()).toList();
}

void pushProfile(platform::ui::ViewController &screen, const Member &member)
{
    if (!member.userId || !screen.navigationController())
        return;
    auto &registry = platform::ui::StoryboardRegistry::shared();
    if (!registry.contains(CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier))
        return;
    auto profile = registry.instantiate(CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier);
    // The registry hands back a general screen; the cast finds the interface that takes the user
    // id. A screen without it is dropped and never pushed.
    auto *opening = dynamic_cast<CommunityProfileOpening *>(profile.get());
    if (!opening)
        return;
    // Id, title and bottom bar flag are set before the push, so the profile already has them when
    // it goes on the stack.
    opening->setUserId(*member.userId);
    opening->setNavigationTitle(member.displayName.isEmpty() ? QStringLiteral("Profile") : member.displayName);
    profile->setHidesBottomBarWhenPushed(true);
    screen.navigationController()->pushViewController(profile, true);
}

int topCoveredByBar(platform::ui::ViewController &screen)
{
    auto *navigation = screen.navigationController();
    if (!navigation || navigation->isNavigationBarHidden() || !navigation->navigationBar()->isTranslucent())
        return 0;
    return platform::ui::NavigationBar::kHeight;
}

bool isNetworkFailure(const platform::Error &error)
{
    return error.code != WorkoutNetworkHelper::kServiceRefusal;
}

void loadList(QObject *screen, platform::ui::ActivityIndicatorView *spinner, const ListCall &list,
              const ListRequest &request, std::function<void(const QVariantList &)> show)
{
    spinner->startAnimating();
    // The answer can arrive after the screen or the spinner is destroyed, so the blocks hold
    // guarded pointers. The spinner must still be non-null on entry, as it is started directly.
    QPointer<QObject> alive(screen);
    QPointer<platform::ui::ActivityIndicatorView> turning(spinner);
    request(
        [alive, turning, list, show = std::move(show)](const QVariant &answer) {
            // A late answer is dropped whole: neither a refusal alert nor a call to show, which
            // may use the destroyed screen.
            if (!alive)
                return;
            if (turning)
                turning->stopAnimating();
            // A refusal can also arrive as an answer, through the success block; it is reported as
            // no network failure.
            if (!Global::isServiceSuccess(answer)) {
                GlobalAlerts::alertAndLogFailureForServiceAction(list.action, false);
                return;
            }
            show(listIn(answer, list.call, list.listKey));
        },
        [alive, turning, action = list.action](const platform::Error &error) {
            if (alive && turning)
                turning->stopAnimating();
            GlobalAlerts::alertAndLogFailureForServiceAction(action, isNetworkFailure(error));
        });
}

} // namespace WorkoutMemberRows
