/*
 * Covers uploads, downloads and the request timeout against the local server. Uploads are judged
 * by the recorded multipart body, downloads by the recorded request and by the file left in a
 * temporary folder. Downloads report through callbacks of their own, so the fixture gathers their
 * outcome in a separate object that a test polls until it is done. The timeout test replaces the
 * clock and moves it by hand instead of waiting.
 */
#include "tests/MVNetworkiOS/MVNetworkTestSupport.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/network/NetworkErrors.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace mvnetwork;
using kova::test::FormItem;
using kova::test::ok;
using kova::test::unauthorized;
using kova::test::waitUntil;

class TransferTest : public kova::test::NetworkLibraryTest
{
protected:
    // Deleted with its contents when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir folder;

    // Three items that are expected to become, in this order, a file part, a plain form field and
    // nothing at all. The third has a file name but no content type, and its distinctive content
    // makes it easy to search for in the body.
    static MVMultipartFormDatas items()
    {
        return {std::make_shared<FormItem>(0, "ROUTEDATA", QStringLiteral("file"), QStringLiteral("route_0001.dat"),
                                           QStringLiteral("application/octet-stream")),
                std::make_shared<FormItem>(1, "hello", QStringLiteral("note")),
                std::make_shared<FormItem>(2, "never", QStringLiteral("skipped"), QStringLiteral("x.bin"))};
    }

    // Outcome of one download, filled by whichever callback runs. The done flag is set last, after
    // the fields a test reads.
    struct Download
    {
        MVTask task;
        QString filePath;
        std::optional<platform::Error> error;
        bool done = false;
    };

    // Starts a download and returns at once, so callers wait for done before reading the rest.
    // Both callbacks hold the shared object by value, which keeps it alive if they run after the
    // test has let go of it. The key from httpDownload is dropped here; a test that needs it takes
    // it from the task table.
    std::shared_ptr<Download> download(const QString &path, quint64 timeout, const QString &method,
                                       const QString &contentType, const QVariant &parameters = {})
    {
        auto d = std::make_shared<Download>();
        const QString target = folder.filePath(QStringLiteral("kept.dat"));
        helper->httpDownload(
            path, timeout, {}, parameters, method, contentType, nullptr,
            [target](const QString &, const platform::HttpResponse &) { return target; },
            [d](const MVTask &task, const QString &filePath) {
                d->task = task;
                d->filePath = filePath;
                d->done = true;
            },
            [d](const MVTask &task, const platform::Error &error) {
                d->task = task;
                d->error = error;
                d->done = true;
            });
        return d;
    }
};

TEST_F(TransferTest, UploadItemsBecomeAFilePartAFieldOrNothing)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/up"), ok());
    helper->httpUpload(QStringLiteral("/api/up"), 0, {}, QVariantMap{{QStringLiteral("appName"), QStringLiteral("kova")}},
                       items(), nullptr, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->successes, 1);
    const kova::test::RecordedRequest seen = service.requests().at(0);
    EXPECT_EQ(seen.method, QStringLiteral("POST"));
    EXPECT_TRUE(seen.header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/form-data; boundary=")));
    EXPECT_TRUE(seen.body.contains("name=\"appName\"\r\n\r\nkova\r\n"));
    // The blank line, \r\n\r\n, ends the headers of a part. Matching across it ties the content to
    // its own name, file name and type, which separate searches wouldn't do.
    EXPECT_TRUE(seen.body.contains("name=\"file\"; filename=\"route_0001.dat\"\r\n"
                                   "Content-Type: application/octet-stream\r\n\r\nROUTEDATA\r\n"));
    EXPECT_TRUE(seen.body.contains("name=\"note\"\r\n\r\nhello\r\n"));
    // Name and content are both searched for, so a part that is only half left out is noticed as
    // well.
    EXPECT_FALSE(seen.body.contains("skipped"));
    EXPECT_FALSE(seen.body.contains("never"));
    EXPECT_EQ(seen.header(QStringLiteral("Authorization")), QStringLiteral("Bearer old"));
}

TEST_F(TransferTest, AnUploadRetriedAfterARefreshSendsTheSameBodyAgain)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/up"), unauthorized());
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/up"), ok());
    helper->httpUpload(QStringLiteral("/api/up"), 0, {}, {}, items(), nullptr, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->successes, 1);
    const auto seen = service.requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen[0].body.isEmpty());
    EXPECT_EQ(seen[1].body, seen[0].body);
    // The Content-Type names the boundary that separates the parts, so it has to be repeated along
    // with the body. Only the Authorization value changes, to the refreshed token.
    EXPECT_EQ(seen[1].header(QStringLiteral("Content-Type")), seen[0].header(QStringLiteral("Content-Type")));
    EXPECT_EQ(seen[1].header(QStringLiteral("Authorization")), QStringLiteral("Bearer fresh"));
}

TEST_F(TransferTest, ADownloadWithoutMethodIsAGetWithoutContentType)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/route"),
                    kova::test::ScriptedAnswer::text("route-bytes", 200, QStringLiteral("application/octet-stream")));
    // Without a method the parameters go into the query, so the number 7 arrives as the text "7"
    // and there is no body that would need a content type.
    const auto d = download(QStringLiteral("/api/route"), 0, QString(), QString(), QVariantMap{{QStringLiteral("id"), 7}});
    ASSERT_TRUE(waitUntil([d] { return d->done; }));
    ASSERT_FALSE(d->error);
    const kova::test::RecordedRequest seen = service.requests().at(0);
    EXPECT_EQ(seen.method, QStringLiteral("GET"));
    EXPECT_EQ(seen.queryValue(QStringLiteral("id")), QStringLiteral("7"));
    EXPECT_FALSE(seen.headers.contains(QStringLiteral("content-type")));
    // Reads the file at the path the callback reported, which shows that it is in place and
    // complete by then.
    QFile kept(d->filePath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("route-bytes"));
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());
}

TEST_F(TransferTest, ADownloadSendsTheGivenMethodAndContentType)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/export"), kova::test::ScriptedAnswer::text("csv"));
    const auto d = download(QStringLiteral("/api/export"), 0, QStringLiteral("POST"), QStringLiteral("application/json; charset=utf-8"),
                            QVariantMap{{QStringLiteral("range"), QStringLiteral("all")}});
    ASSERT_TRUE(waitUntil([d] { return d->done; }));
    ASSERT_FALSE(d->error);
    const kova::test::RecordedRequest seen = service.requests().at(0);
    EXPECT_EQ(seen.method, QStringLiteral("POST"));
    EXPECT_EQ(seen.header(QStringLiteral("Content-Type")), QStringLiteral("application/json; charset=utf-8"));
    // With POST and a JSON content type the same kind of parameters is sent as a JSON body instead
    // of a query.
    EXPECT_EQ(seen.body, QByteArray("{\"range\":\"all\"}"));
}

TEST_F(TransferTest, ARequestTimesOutOnTheCurrentClock)
{
    // Must exist before the request starts, so that its timeout is set on this clock and not on
    // the real one.
    platform::ScopedManualClock clock;
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/slow"), held(ok()));
    const QString key = helper->httpGet(QStringLiteral("/slow"), 5, {}, {}, onSuccess(), onFailure());
    // Lets the request reach the server first, so the timeout hits one that is waiting for its
    // answer.
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 1; }));
    // The limit is 5 seconds: 4.9 is still inside it, and another 0.2 makes 5.1, just past it.
    clock.clock.advance(4.9);
    EXPECT_EQ(result->calls(), 0);
    clock.clock.advance(0.2);
    // Checked without waiting, because the timeout callback runs while the clock is being
    // advanced.
    ASSERT_EQ(result->failures, 1);
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(result->error->code, platform::NetworkErrors::TimedOut);
    EXPECT_FALSE(helper->taskDic()->objectForKey(key));
    EXPECT_EQ(source->refreshCalls, 0);
}

TEST_F(TransferTest, ADownloadCanBeCancelledByItsKey)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/big"), held(kova::test::ScriptedAnswer::text("x")));
    const auto d = download(QStringLiteral("/big"), 0, QString(), QString());
    // This is the only request, so its key is the first one; value(0) gives an empty string
    // instead of failing if the table has no entry.
    const QString key = helper->taskDic()->allKeys().value(0);
    ASSERT_FALSE(key.isEmpty());
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 1; }));
    EXPECT_TRUE(helper->cancelByTaskId(key));
    ASSERT_TRUE(waitUntil([d] { return d->done; }));
    ASSERT_TRUE(d->error);
    EXPECT_TRUE(platform::NetworkErrors::isCancelled(*d->error));
    // The key is the decimal identifier of the task, so converting it back shows that the callback
    // received the task that was cancelled.
    EXPECT_EQ(d->task->taskIdentifier(), key.toULongLong());
}

} // namespace
