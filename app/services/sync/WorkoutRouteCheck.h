#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// A route comes down by its run's place among its workout's runs on the
// server, which another device of the user moves (its upload of an earlier
// run, its delete of one): the answer may be another run's route, or none
// where the run has left the place. An answer is taken only once a list
// asked for after it came shows the same run (its id, date text and length:
// the server hands a place's id on to whatever run lands there) still at
// the place its route was asked for. Answers that come while such a list is
// out wait for the next one, so that routes coming down together share a
// list.
// Main thread only.
namespace WorkoutRouteCheck {

enum class Verdict {
    Take,       // the place still holds the run: the answer is its route
    AskAgain,   // the run is listed at another place now (`now`), with a route
    Drop,       // the run is gone, lists no route, or the list did not come
};

// Checks the answer of a route asked for by `listed` (a run as a list
// showed it) for `account`, which must still be signed in when the list
// comes; `then` takes the verdict and the run as listed now.
void check(const QVariantMap &listed, const QString &account,
           std::function<void(Verdict verdict, const QVariantMap &now)> then);

} // namespace WorkoutRouteCheck
