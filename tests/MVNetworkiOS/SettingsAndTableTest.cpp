/*
 * Pins down the parts below a full request: the settings object, the path error, the choice of
 * method object, the task table, URL and timeout resolution, and the rule for the common header.
 * Most of it runs without a server, calling the classes directly and checking what they return.
 * The fixture for the request class installs a fake source in the process-wide setting, which the
 * helper consults when it is called, and takes it out again afterwards. Two parameterized suites
 * run one check over a list of entry points and a list of URL pairs.
 */
#include "MVNetworkiOS/01Interface/MVNetworkError.h"
#include "MVNetworkiOS/02HttpClass/MVCommonHeaderPolicy.h"
#include "MVNetworkiOS/03MethodImp/AppleNetworkMethodImplement.h"
#include "MVNetworkiOS/03MethodImp/HTTPClientNetworkMethodImplement.h"
#include "MVNetworkiOS/03MethodImp/MVNetworkMethod.h"
#include "tests/MVNetworkiOS/MVNetworkTestSupport.h"

#include "platform/network/HttpSessionManager.h"
#include "platform/network/NetworkErrors.h"

#include <future>

namespace {

using namespace mvnetwork;
using kova::test::FakeSource;

// The async launch policy forces each call onto its own thread, so first use may happen on both at
// once. The pointers are compared, not the contents, and the last check adds the calling thread.
TEST(MVGlobalNetworkSettingTest, SharedSettingIsOneInstanceAlsoFromTwoThreads)
{
    auto a = std::async(std::launch::async, [] { return MVGlobalNetworkSetting::sharedSetting(); });
    auto b = std::async(std::launch::async, [] { return MVGlobalNetworkSetting::sharedSetting(); });
    const auto first = a.get();
    EXPECT_EQ(first, b.get());
    EXPECT_EQ(first, MVGlobalNetworkSetting::sharedSetting());
}

// Uses an object of its own, because other tests here write the source and the timeout of the
// shared one.
TEST(MVGlobalNetworkSettingTest, AFreshObjectHasTheInitialValues)
{
    const MVGlobalNetworkSetting fresh;
    EXPECT_FALSE(fresh.isAcceptUntrustCer());
    EXPECT_FALSE(fresh.isUsingTLS2());
    EXPECT_FALSE(fresh.shouldChangeTLSMinimumProtocolVersion());
    EXPECT_FALSE(fresh.isNeedVerifyHttpHost());
    EXPECT_EQ(fresh.tlsMinimumProtocolVersion(), 0);
    EXPECT_EQ(fresh.networkSettingSource(), nullptr);
    EXPECT_EQ(fresh.timeOutSecond(), 60u);
}

// The message travels in the domain and userInfo stays empty. The empty-path tests further down
// compare whole errors with this one.
TEST(MVNetworkErrorTest, PathNullError)
{
    const platform::Error error = MVNetworkError::pathNullError();
    EXPECT_EQ(error.domain, QStringLiteral("path can't be null"));
    EXPECT_EQ(error.code, 8001);
    EXPECT_TRUE(error.userInfo.isEmpty());
}

TEST(MVNetworkMethodTest, ProviderZeroIsTheHttpClientAndAnyOtherThePlaceholder)
{
    EXPECT_TRUE(std::dynamic_pointer_cast<HTTPClientNetworkMethodImplement>(
        MVNetworkMethod::createNetworkMethodImplementByProvider(0)));
    // The value 1ull << 40 has only zeros in its low 32 bits, so a provider number cut down to 32
    // bits would become 0 and wrongly select the HTTP client.
    for (quint64 provider : {1ull, 7ull, 1ull << 40})
        EXPECT_TRUE(std::dynamic_pointer_cast<AppleNetworkMethodImplement>(
            MVNetworkMethod::createNetworkMethodImplementByProvider(provider)));
}

// Starting through the placeholder must give a null task from every kind of call, and one counter
// shared by all callbacks shows that none of them runs.
TEST(MVNetworkMethodTest, ThePlaceholderStartsNothingAndNeverCallsBack)
{
    AppleNetworkMethodImplement placeholder;
    int calls = 0;
    MVSuccessBlock success = [&calls](const MVTask &, const QVariant &) { ++calls; };
    MVFailureBlock failure = [&calls](const MVTask &, const platform::Error &) { ++calls; };
    MVDownloadSuccessBlock downloaded = [&calls](const MVTask &, const QString &) { ++calls; };
    const QString url = QStringLiteral("https://127.0.0.1:9/x");
    EXPECT_FALSE(placeholder.doGet(url, 1, {}, {}, nullptr, success, failure, nullptr));
    EXPECT_FALSE(placeholder.doPost(url, 1, {}, {}, nullptr, success, failure, nullptr));
    EXPECT_FALSE(placeholder.doHttpByMethod(QStringLiteral("PUT"), url, 1, {}, {}, nullptr, nullptr, success, failure, nullptr));
    EXPECT_FALSE(placeholder.doHttpByRequest(platform::HttpRequest{}, nullptr, nullptr, success, failure, nullptr));
    EXPECT_FALSE(placeholder.doDownload(url, {}, {}, 1, {}, {}, nullptr, nullptr, downloaded, failure, nullptr));
    EXPECT_FALSE(placeholder.doUpload(url, 1, {}, {}, {}, nullptr, success, failure, nullptr));

    // Provider 1 selects the placeholder, so the same silence is checked through the request
    // class: no task means an empty key and no table entry.
    MVBaseHTTPJsonNetworkHelper helper(1);
    EXPECT_TRUE(helper.httpGet(QStringLiteral("/x"), {}, [&calls](qint64, const QVariant &) { ++calls; },
                               [&calls](qint64, const platform::Error &) { ++calls; })
                    .isEmpty());
    // Pending events run before the counter is read, so a callback that was merely queued would be
    // counted too.
    kova::test::drainEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(helper.taskDic()->allKeys().isEmpty());
}

// Records what the request class hands its method object at creation.
class RecordingMethod : public AppleNetworkMethodImplement
{
public:
    // Optionals tell a setter that was not called from one called with false or 0; the test below
    // depends on that for the TLS version.
    std::optional<bool> acceptUntrusted;
    std::optional<qint32> tlsVersion;
    void setCanAcceptUnTrustCer(bool value) override { acceptUntrusted = value; }
    void setTLSMinimumProtocolVersion(qint32 value) override { tlsVersion = value; }
};

TEST(MVBaseHTTPJsonNetworkHelperTest, CreationHandsTheFlagsToTheMethodObject)
{
    MVBaseHTTPJsonNetworkHelper helper;
    auto settings = std::make_shared<MVGlobalNetworkSetting>();
    settings->setIsAcceptUntrustCer(true);
    settings->setTlsMinimumProtocolVersion(10);
    auto quiet = std::make_shared<RecordingMethod>();
    helper.setupNetworkByProvider(quiet, settings);
    EXPECT_EQ(quiet->acceptUntrusted, true);
    // The version 10 is already set, but it is handed over only when the separate change flag is
    // on, so the setter hasn't been called yet.
    EXPECT_FALSE(quiet->tlsVersion);

    settings->setShouldChangeTLSMinimumProtocolVersion(true);
    // A new recorder starts with empty fields, so the value seen next can come only from the
    // second setup.
    auto told = std::make_shared<RecordingMethod>();
    helper.setupNetworkByProvider(told, settings);
    EXPECT_EQ(told->tlsVersion, 10);
    // The helper keeps the very objects it was given, compared here by pointer.
    EXPECT_EQ(helper.networkMethod(), told);
    EXPECT_EQ(helper.networkGlobalNetworkSeeting(), settings);
}

// Walks one table through a fixed sequence in which each check builds on the entries left by the
// steps before. The point is the difference between the two setters when the task is null:
// setObject ignores the call, while setValue removes the entry.
TEST(SyncMutableDictionaryTest, NoKeyAndNoValueRules)
{
    platform::HttpSessionManager session;
    // These tasks serve only as two distinct objects with identifiers, so an empty request and
    // null callbacks are enough.
    const MVTask a = session.dataTask(platform::HttpRequest{}, nullptr, nullptr, nullptr);
    const MVTask b = session.dataTask(platform::HttpRequest{}, nullptr, nullptr, nullptr);
    SyncMutableDictionary table;
    EXPECT_TRUE(table.allKeys().isEmpty());
    EXPECT_TRUE(table.allValues().isEmpty());
    table.setObject(a, QStringLiteral("1"));
    // Neither of these two calls may change the table: a null task leaves the entry under "1" in
    // place, and a null key stores nothing.
    table.setObject(nullptr, QStringLiteral("1"));
    table.setObject(b, QString());
    EXPECT_EQ(table.objectForKey(QStringLiteral("1")), a);
    EXPECT_EQ(table.objectForKey(QString()), nullptr);
    table.setValue(b, QStringLiteral("2"));
    EXPECT_EQ(table.allKeys(), (QList<QString>{QStringLiteral("1"), QStringLiteral("2")}));
    // Here the null task does remove "1". One entry remains, b under "2", which is what the size
    // and the description below show.
    table.setValue(nullptr, QStringLiteral("1"));
    EXPECT_EQ(table.valueForKey(QStringLiteral("1")), nullptr);
    EXPECT_EQ(table.getDictionary().size(), 1);
    EXPECT_EQ(table.description(), QStringLiteral("{2 = task %1}").arg(b->taskIdentifier()));
    table.removeAllObjects();
    EXPECT_TRUE(table.getDictionary().isEmpty());
}

class RequestClassTest : public ::testing::Test
{
protected:
    void SetUp() override { MVGlobalNetworkSetting::sharedSetting()->setNetworkSettingSource(source); }
    void TearDown() override { MVGlobalNetworkSetting::sharedSetting()->setNetworkSettingSource(nullptr); }

    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>(QStringLiteral("https://api.example.test"));
    MVBaseHTTPJsonNetworkHelper helper;
};

TEST_F(RequestClassTest, OnlyTextsStartingWithAnHttpSchemeAreFullUrls)
{
    // A full URL comes back unchanged, query included; anything else is appended to the base URL,
    // with a slash put between them if the path has none.
    const QString full = QStringLiteral("https://elsewhere.test/a?b=1");
    EXPECT_EQ(helper.getUrlByPath(full), full);
    EXPECT_EQ(helper.getUrlByPath(QStringLiteral("http://plain.test/")), QStringLiteral("http://plain.test/"));
    EXPECT_EQ(helper.getUrlByPath(QStringLiteral("/rest/x")), QStringLiteral("https://api.example.test/rest/x"));
    // Merely containing "http" does not make a URL.
    EXPECT_EQ(helper.getUrlByPath(QStringLiteral("api/httpStatus")), QStringLiteral("https://api.example.test/api/httpStatus"));
    // A scheme later in the text doesn't count: this stays a path on the source's host, with the
    // other address as plain query text.
    EXPECT_EQ(helper.getUrlByPath(QStringLiteral("x?next=https://evil.test")),
              QStringLiteral("https://api.example.test/x?next=https://evil.test"));
    // Without a source there is no base URL, so a path resolves to empty text rather than to a
    // partial URL.
    MVGlobalNetworkSetting::sharedSetting()->setNetworkSettingSource(nullptr);
    EXPECT_TRUE(helper.getUrlByPath(QStringLiteral("/rest/x")).isEmpty());
}

TEST_F(RequestClassTest, TimeoutsOutsideOneToSixtyTakeTheDefault)
{
    // A default of 30 differs from both bounds, which makes the fallback visible: 61 must give 30,
    // not be capped to 60. Both 1 and 60 are inside the range and are kept.
    MVGlobalNetworkSetting::sharedSetting()->setTimeOutSecond(30);
    EXPECT_EQ(helper.getTimeoutByInputTimeout(1), 1u);
    EXPECT_EQ(helper.getTimeoutByInputTimeout(60), 60u);
    EXPECT_EQ(helper.getTimeoutByInputTimeout(0), 30u);
    EXPECT_EQ(helper.getTimeoutByInputTimeout(61), 30u);
    // Puts the initial value back, since the setting outlives this test. The checks above are
    // EXPECTs, which don't end the test on failure, so this line is still reached.
    MVGlobalNetworkSetting::sharedSetting()->setTimeOutSecond(60);
}

TEST_F(RequestClassTest, TaskTableKeysAreDecimalIdentifiers)
{
    platform::HttpSessionManager session;
    // A null task has no identifier, so no key is returned.
    EXPECT_TRUE(helper.addHttpTask(nullptr).isEmpty());
    const MVTask task = session.dataTask(platform::HttpRequest{}, nullptr, nullptr, nullptr);
    const QString key = helper.addHttpTask(task);
    EXPECT_EQ(key, QString::number(task->taskIdentifier()));
    EXPECT_EQ(helper.taskDic()->objectForKey(key), task);

    // An empty key and a key that isn't in the table both report false, meaning that nothing was
    // cancelled.
    EXPECT_FALSE(helper.cancelByTaskId(QString()));
    EXPECT_FALSE(helper.cancelByTaskId(QStringLiteral("424242")));
    EXPECT_TRUE(helper.cancelByTaskId(key));
    EXPECT_TRUE(task->isCancelRequested());
    // Cancelling takes the entry out at once, without waiting for the task to finish.
    EXPECT_FALSE(helper.taskDic()->objectForKey(key));

    // Adds the task again to check removal by task, the other way out of the table besides
    // cancelling by key.
    helper.addHttpTask(task);
    helper.removeHttpTask(task);
    EXPECT_TRUE(helper.taskDic()->allKeys().isEmpty());
}

using EntryPoint = std::function<QString(MVBaseHTTPJsonNetworkHelper &, const QString &, std::shared_ptr<platform::Error>)>;

// One public request method wrapped in a common signature. The wrapper returns the key it got and
// copies the reported error into the shared object, but only if the other callback arguments also
// show that nothing was started.
struct EmptyPathCase
{
    // Also becomes part of the test name, so it must be unique in the suite and hold only letters,
    // digits or underscores.
    const char *name;
    EntryPoint call;

    // GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would
    // dump the bytes of the struct.
    friend void PrintTo(const EmptyPathCase &value, std::ostream *os) { *os << value.name; }
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EmptyPathTest : public RequestClassTest, public ::testing::WithParamInterface<EmptyPathCase>
{
};

TEST_P(EmptyPathTest, FailsAtOnceWithThePathError)
{
    auto error = std::make_shared<platform::Error>();
    EXPECT_TRUE(GetParam().call(helper, QString(), error).isEmpty());
    // No events are run before this check, so the failure callback must have been called inside
    // the request method itself. A wrapper that rejects the callback arguments leaves the default
    // error, which fails the comparison.
    EXPECT_EQ(*error, MVNetworkError::pathNullError()); // already, before returning
    EXPECT_TRUE(helper.taskDic()->allKeys().isEmpty());
}

// Builds a failure callback that stores the error only for status 0, the status of a request that
// got no answer. It holds the shared pointer by value, so the target lives as long as the callback
// does.
MVBaseHTTPJsonNetworkHelper::StatusFailureBlock into(const std::shared_ptr<platform::Error> &error)
{
    return [error](qint64 status, const platform::Error &e) {
        if (status == 0)
            *error = e;
    };
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, EmptyPathTest,
    ::testing::Values(
        EmptyPathCase{"Get", [](MVBaseHTTPJsonNetworkHelper &h, const QString &p, std::shared_ptr<platform::Error> e) {
                          return h.httpGet(p, {}, nullptr, into(e));
                      }},
        EmptyPathCase{"Post", [](MVBaseHTTPJsonNetworkHelper &h, const QString &p, std::shared_ptr<platform::Error> e) {
                          // The failure callback of a POST also receives an optional response,
                          // which must be absent here, so into() doesn't fit.
                          return h.httpPost(p, {}, nullptr,
                                            [e](qint64 status, const std::optional<platform::HttpResponse> &response,
                                                const platform::Error &error) {
                                                if (status == 0 && !response)
                                                    *e = error;
                                            });
                      }},
        EmptyPathCase{"Put", [](MVBaseHTTPJsonNetworkHelper &h, const QString &p, std::shared_ptr<platform::Error> e) {
                          return h.httpPut(p, 0, {}, {}, nullptr, into(e));
                      }},
        EmptyPathCase{"Delete", [](MVBaseHTTPJsonNetworkHelper &h, const QString &p, std::shared_ptr<platform::Error> e) {
                          return h.httpDelete(p, 0, {}, {}, nullptr, into(e));
                      }},
        EmptyPathCase{"Upload", [](MVBaseHTTPJsonNetworkHelper &h, const QString &p, std::shared_ptr<platform::Error> e) {
                          return h.httpUpload(p, 0, {}, {}, {}, nullptr, nullptr, into(e));
                      }},
        EmptyPathCase{"Download", [](MVBaseHTTPJsonNetworkHelper &h, const QString &p, std::shared_ptr<platform::Error> e) {
                          // A download reports the task instead of a status; a null task shows
                          // that none was created.
                          return h.httpDownload(p, 0, {}, {}, {}, {}, nullptr, nullptr, nullptr,
                                                [e](const MVTask &task, const platform::Error &error) {
                                                    if (!task)
                                                        *e = error;
                                                });
                      }}),
    [](const auto &info) { return std::string(info.param.name); });

// A source base URL, a request URL and whether the common header may go with that request.
struct OriginCase
{
    const char *name;
    const char *base;
    const char *url;
    bool carriesCommonHeader;

    friend void PrintTo(const OriginCase &value, std::ostream *os) { *os << value.name; }
};

class CommonHeaderPolicyTest : public ::testing::TestWithParam<OriginCase>
{
};

TEST_P(CommonHeaderPolicyTest, OnlyHttpsToTheSourceOrigin)
{
    FakeSource source(QString::fromLatin1(GetParam().base));
    EXPECT_EQ(MVCommonHeaderPolicy::appliesTo(QString::fromLatin1(GetParam().url), source),
              GetParam().carriesCommonHeader);
    // One field is expected in both outcomes. Where the policy applies, the given lower-case
    // "authorization" replaces the common field; where it doesn't, the given field is the only one
    // there is.
    const MVHeaders headers = MVCommonHeaderPolicy::headersFor(
        QString::fromLatin1(GetParam().url), &source, {{QStringLiteral("authorization"), QStringLiteral("own")}});
    EXPECT_EQ(headers.size(), 1); // a given field replaces a common one whatever its case
}

// The base URL is read at each call, so a changed source takes effect at once and the former
// origin loses the header. In the last step the host matches and the request is https, yet the
// plain http base alone rules the header out.
TEST(CommonHeaderPolicyMoveTest, FollowsTheSourceWhenItsBaseUrlChanges)
{
    FakeSource source(QStringLiteral("https://api.test"));
    EXPECT_TRUE(MVCommonHeaderPolicy::appliesTo(QStringLiteral("https://api.test/x"), source));
    source.baseUrl = QStringLiteral("https://moved.test");
    EXPECT_FALSE(MVCommonHeaderPolicy::appliesTo(QStringLiteral("https://api.test/x"), source));
    EXPECT_TRUE(MVCommonHeaderPolicy::appliesTo(QStringLiteral("https://moved.test/x"), source));
    source.baseUrl = QStringLiteral("http://moved.test");
    EXPECT_FALSE(MVCommonHeaderPolicy::appliesTo(QStringLiteral("https://moved.test/x"), source));
}

// Scheme, host and port must all agree, and the scheme must be https. Host case doesn't matter,
// and a missing port means 443, so :443 matches a base without a port while a base on 8443 doesn't
// match a URL without one. In HostAsUserInfo the text before the @ is user info and the real host
// is evil.test. SuffixHost starts with the whole base URL, so a mere prefix comparison would
// accept it.
INSTANTIATE_TEST_SUITE_P(
    Origins, CommonHeaderPolicyTest,
    ::testing::Values(OriginCase{"SameOrigin", "https://api.test", "https://api.test/rest/x?a=1", true},
                      OriginCase{"HostCase", "https://API.test", "https://api.TEST/x", true},
                      OriginCase{"ExplicitDefaultPort", "https://api.test", "https://api.test:443/x", true},
                      OriginCase{"OtherHost", "https://api.test", "https://evil.test/x", false},
                      OriginCase{"HostAsUserInfo", "https://api.test", "https://api.test@evil.test/x", false},
                      OriginCase{"SuffixHost", "https://api.test", "https://api.test.evil.test/x", false},
                      OriginCase{"OtherPort", "https://api.test:8443", "https://api.test/x", false},
                      OriginCase{"PlainHttp", "https://api.test", "http://api.test/x", false},
                      OriginCase{"PlainHttpSource", "http://api.test", "http://api.test/x", false},
                      OriginCase{"NotAUrl", "https://api.test", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
