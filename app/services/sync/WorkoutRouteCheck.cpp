#include "app/services/sync/WorkoutRouteCheck.h"

#include "app/services/Global.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "app/services/sync/WorkoutWireFormat.h"

#include <QList>

#include <memory>

namespace WorkoutRouteCheck {

namespace {

struct Waiting
{
    QVariantMap listed;
    QString account;
    std::function<void(Verdict, const QVariantMap &)> then;
};

// Answers waiting for a list asked for after they came.
QList<Waiting> &waiting()
{
    static QList<Waiting> answers;
    return answers;
}

bool &listOut()
{
    static bool out = false;
    return out;
}

QString textOf(const QVariantMap &dictionary, const char *key)
{
    const QVariant value = dictionary.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

// The run of `asked` in the list: the same run (its workout, date text and
// length), under its id, or under another one another device gave it.
// A run listed under the asked id with another date or length is another
// run: the id was handed on to it.
QVariantMap runNow(const QVariantList &listed, const QVariantMap &asked)
{
    const QString guid = textOf(asked, "guid");
    const auto sameRun = [&](const QVariantMap &run) {
        return textOf(run, "workoutName") == textOf(asked, "workoutName")
               && textOf(run, "completionDate") == textOf(asked, "completionDate")
               && textOf(run, "elapsedTime") == textOf(asked, "elapsedTime");
    };
    QVariantMap moved;
    for (const QVariant &item : listed) {
        const QVariantMap run = item.toMap();
        if (!sameRun(run))
            continue;
        if (textOf(run, "guid") == guid)
            return run;
        if (moved.isEmpty())
            moved = run;
    }
    return moved;
}

Verdict verdictOf(const QVariantMap &asked, const QVariantMap &now)
{
    if (now.isEmpty() || now.value(QStringLiteral("hasGpsData")).toInt() != 1)
        return Verdict::Drop;
    if (textOf(now, "workoutName") == textOf(asked, "workoutName") && textOf(now, "iteration") == textOf(asked, "iteration"))
        return Verdict::Take;
    return Verdict::AskAgain;
}

void sendList()
{
    if (listOut() || waiting().isEmpty())
        return;
    listOut() = true;
    auto checked = std::make_shared<QList<Waiting>>(std::exchange(waiting(), {}));
    const QString account = WorkoutLogAccounts::signedInAccount();
    auto list = std::make_shared<WorkoutNetworkHelper>();
    const auto answer = [list, checked, account](const std::optional<QVariantList> &listed) {
        listOut() = false;
        // Each verdict may ask for another route; the next list goes after.
        for (const Waiting &one : std::as_const(*checked)) {
            const bool same = listed && one.account == account && WorkoutLogAccounts::signedInAccount() == account;
            const QVariantMap now = same ? runNow(*listed, one.listed) : QVariantMap();
            one.then(same ? verdictOf(one.listed, now) : Verdict::Drop, now);
        }
        sendList();
    };
    list->getEnduranceWorkoutsForUsersSuccess(
        [answer](const QVariant &value) {
            if (Global::isServiceSuccess(value))
                answer(WorkoutWireFormat::listedWorkoutsOf(value));
            else
                answer(std::nullopt);
        },
        [answer](const platform::Error &) { answer(std::nullopt); });
}

} // namespace

void check(const QVariantMap &listed, const QString &account,
           std::function<void(Verdict verdict, const QVariantMap &now)> then)
{
    waiting().append(Waiting{listed, account, std::move(then)});
    sendList();
}

} // namespace WorkoutRouteCheck
