#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

// The two requests behind the list of the maker's other apps. Neither goes
// through the app's web-API client base: they carry no Authorization header
// and no app parameters ("appName", "apiVersion"). Both answer on the main
// thread; nothing runs on a thread of its own.
namespace OtherAppsRequests {

// GET "misc?action=getMovaraiTunesAppData" at the mobile API's origin. The
// entries of "results" → "linkedAppInfo" that are objects, in order; none
// when the answer does not parse or lacks the list; none and the error when
// the request fails.
void fetchAppList(
    std::function<void(const QVariantList &entries, const std::optional<platform::Error> &error)> completion);

struct LookupResult
{
    QString trackViewUrl;
    QString artworkUrl100;
};
// GET "/lookup" with the query "id" (form-encoded) at the store's lookup host
// over https. The first result's two fields when both are texts; nullopt
// when the answer has none; an error when it cannot be fetched or read.
using LookupCompletion =
    std::function<void(const std::optional<LookupResult> &result, const std::optional<platform::Error> &error)>;
void lookup(const QString &appId, LookupCompletion completion);

} // namespace OtherAppsRequests
