/*
 * Checks that views sharing a named profile share cookies, that deleting cookies by name takes
 * effect before the following load, and that a view without a profile name uses a different store.
 * The local service plays both sides: its first page sets three cookies by script, and the request
 * headers it records show which of them the engine sends later. Page loads are asynchronous, so
 * the steps wait on a delegate that counts load ends before they read those headers.
 */
#include "platform/web/WebView.h"

#include "platform/foundation/AppFolders.h"
#include "tests/service/LocalService.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>

namespace {

using namespace platform::web;
using kova::test::LocalService;
using kova::test::ScriptedAnswer;

constexpr int kProfileEngineWaitMs = 60000;

// Counts a finish and a failure alike, so a wait ends on either; the cookie checks afterwards tell
// whether the request arrived.
class LoadEnds : public WebViewNavigationDelegate
{
public:
    void didFinishNavigation(WebView &) override { ++ends; }
    void didFailNavigation(WebView &, const platform::Error &) override { ++ends; }
    int ends = 0;
};

// Loads `path` into a fresh view of `configuration` and waits for its end.
void visit(LocalService &service, const WebViewConfiguration &configuration, const QString &path)
{
    QWidget host;
    host.resize(320, 568);
    LoadEnds delegate;
    // Declared after the host and the delegate, so it is destroyed first: the host never deletes a
    // stack object as its child, and the delegate outlives the view.
    WebView view(&host, configuration);
    view.setNavigationDelegate(&delegate);
    view.load(QUrl(service.baseUrl() + path), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends >= 1; }, kProfileEngineWaitMs));
    view.setNavigationDelegate(nullptr);
}

QString cookieHeaderOfLast(const LocalService &service, const QString &path)
{
    const auto requests = service.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->path == path)
            return it->header(QStringLiteral("Cookie"));
    }
    // Contains no cookie text, so a check that a cookie is present fails when the path was never
    // requested.
    return QStringLiteral("<no request>");
}

// A named profile keeps the cookies of earlier views in its own owner-only
// folder; a deletion by name is finished before the next load goes out,
// leaves the other cookies, and the default profile never sees any of them.
TEST(WebViewPersistentProfile, KeepsCookiesApartAndDeletesNamedOnesBeforeTheNextLoad)
{
    LocalService service{LocalService::Scheme::Http};
    service.setHandler([](const kova::test::RecordedRequest &request) {
        // The max-age of an hour makes these persistent cookies, not session cookies that a
        // profile need not keep.
        if (request.path == QLatin1String("/set"))
            return ScriptedAnswer::text("<html><body><script>"
                                        "document.cookie='stop_mobi=1; path=/; max-age=3600';"
                                        "document.cookie='mdr_browser=1; path=/; max-age=3600';"
                                        "document.cookie='keep=1; path=/; max-age=3600';"
                                        "</script>set</body></html>",
                                        200, QStringLiteral("text/html"));
        return ScriptedAnswer::text("<html><body>echo</body></html>", 200, QStringLiteral("text/html"));
    });
    WebViewConfiguration registration;
    registration.persistentProfileName = QStringLiteral("ProfileTest");

    visit(service, registration, QStringLiteral("/set"));
    const QFileInfo folder(platform::AppFolders::library() + QStringLiteral("/WebProfiles/ProfileTest"));
    ASSERT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());

    visit(service, registration, QStringLiteral("/before"));
    EXPECT_TRUE(cookieHeaderOfLast(service, QStringLiteral("/before")).contains(QLatin1String("stop_mobi=1")))
        << "a later view of the same profile sends the earlier cookies";

    QWidget host;
    host.resize(320, 568);
    LoadEnds delegate;
    WebView view(&host, registration);
    view.setNavigationDelegate(&delegate);
    bool deleted = false;
    // The load starts from the completion callback. If the callback never came, no load would
    // begin and the wait below would time out.
    view.deleteCookies({QStringLiteral("stop_mobi"), QStringLiteral("mdr_browser")}, [&] {
        deleted = true;
        view.load(QUrl(service.baseUrl() + QStringLiteral("/after")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends >= 1; }, kProfileEngineWaitMs));
    ASSERT_TRUE(deleted);
    const QString sent = cookieHeaderOfLast(service, QStringLiteral("/after"));
    EXPECT_FALSE(sent.contains(QLatin1String("stop_mobi")));
    EXPECT_FALSE(sent.contains(QLatin1String("mdr_browser")));
    EXPECT_TRUE(sent.contains(QLatin1String("keep=1")));
    view.setNavigationDelegate(nullptr);

    visit(service, WebViewConfiguration{}, QStringLiteral("/default"));
    EXPECT_FALSE(cookieHeaderOfLast(service, QStringLiteral("/default")).contains(QLatin1String("keep")))
        << "the default profile is another store";
}

} // namespace
