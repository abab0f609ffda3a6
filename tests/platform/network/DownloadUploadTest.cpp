/*
 * Runs download and upload tasks against the scripted local service and checks what becomes of the
 * files and bytes. A download goes to a temporary file first; for an accepted answer the
 * destination callback names the final path, and without one the file is gone after the completion
 * handler. The tests enqueue an answer, start the task and run the event loop until the shared
 * outcome counts a call, and only then look at the results.
 */
#include "platform/network/NetworkErrors.h"
#include "tests/platform/network/SessionTestFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace platform;
using kova::test::ScriptedAnswer;
using kova::test::waitUntil;

class DownloadUploadTest : public kova::test::SessionTest
{
protected:
    QTemporaryDir folder;

    // Gives empty bytes for a file that cannot be opened as well as for an empty one, so it suits
    // comparisons with non-empty content.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns after the completion handler has run, which is what lets the callers' destinations
    // capture locals by reference. A timed-out wait ends just this helper, not the calling test.
    void download(const QString &path, HttpTask::DownloadDestination destination)
    {
        session->downloadTask(request(QStringLiteral("GET"), path), nullptr, std::move(destination), recordDownload())
            ->resume();
        ASSERT_TRUE(waitUntil([this] { return outcome->calls > 0; }));
    }
};

TEST_F(DownloadUploadTest, TheFileIsKeptWhereTheDestinationSaysReplacingAnOldOne)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/route.dat"),
                    ScriptedAnswer::text("route-bytes", 200, QStringLiteral("application/octet-stream")));
    const QString target = folder.filePath(QStringLiteral("route.dat"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content has 22 bytes and the new one 11, so writing over it without truncating or
    // replacing would leave a visible tail.
    old.write("old and longer content");
    old.close();

    QString temporary;
    bool temporaryExisted = false;
    // Records whether the temporary file exists at the moment the destination is asked; after the
    // download that path must be gone, since the content now lives at the target.
    download(QStringLiteral("/route.dat"), [&](const QString &path, const HttpResponse &response) {
        temporary = path;
        temporaryExisted = QFile::exists(path) && response.statusCode == 200;
        return target;
    });
    EXPECT_FALSE(outcome->error);
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_EQ(outcome->filePath, target);
    EXPECT_EQ(contents(target), QByteArray("route-bytes"));
    EXPECT_TRUE(temporaryExisted);
    EXPECT_FALSE(QFile::exists(temporary));
}

TEST_F(DownloadUploadTest, WithoutDestinationTheTemporaryFileLastsOnlyForTheCompletion)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/f"), ScriptedAnswer::text("abc"));
    QByteArray seen;
    // Uses its own completion handler because the file has to be read inside it. The handler must
    // also count the call, as the wait below depends on that.
    session->downloadTask(request(QStringLiteral("GET"), QStringLiteral("/f")), nullptr, nullptr,
                          [&](const HttpTaskPtr &, const std::optional<HttpResponse> &, const QString &path,
                              const std::optional<Error> &) {
                              seen = contents(path);
                              outcome->filePath = path;
                              ++outcome->calls;
                          })
        ->resume();
    ASSERT_TRUE(waitUntil([this] { return outcome->calls > 0; }));
    EXPECT_EQ(seen, QByteArray("abc"));
    EXPECT_FALSE(QFile::exists(outcome->filePath));
}

TEST_F(DownloadUploadTest, AnErrorStatusKeepsNoFile)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/missing"), ScriptedAnswer::json(QVariantMap{}, 404));
    bool asked = false;
    // Must not be called for a 404: the answer's body goes into the error as responseData and
    // nothing is written under the path offered here.
    download(QStringLiteral("/missing"), [&](const QString &, const HttpResponse &) {
        asked = true;
        return folder.filePath(QStringLiteral("x"));
    });
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, NetworkErrors::UnacceptableStatusCode);
    EXPECT_EQ(outcome->error->userInfo.value(QStringLiteral("responseData")).toByteArray(), QByteArray("{}"));
    EXPECT_TRUE(outcome->filePath.isEmpty());
    EXPECT_FALSE(asked);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x"))));
}

TEST_F(DownloadUploadTest, UploadSendsTheBodyAndReportsItsProgress)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/up"), ScriptedAnswer::json(QVariantMap{{QStringLiteral("ok"), true}}));
    Error error;
    const auto built = JsonRequestSerializer().multipartFormRequestWithMethod(
        QStringLiteral("POST"), service.baseUrl() + QStringLiteral("/up"), QVariantMap{{QStringLiteral("appName"), QStringLiteral("kova")}},
        [](MultipartFormBuilder &builder) {
            // The payload is only part of the body: boundaries and part headers add to it, so the
            // progress totals below are compared with the size of the built body and not with
            // 100000.
            builder.appendPart(QByteArray(100000, 'z'), QStringLiteral("file"), QStringLiteral("r.dat"),
                               QStringLiteral("application/octet-stream"));
        },
        &error);
    ASSERT_TRUE(built);
    Progress last;
    session->uploadTask(*built, [&last](const Progress &progress) { last = progress; }, record())->resume();
    ASSERT_TRUE(waitUntil([this] { return outcome->calls > 0; }));
    EXPECT_FALSE(outcome->error);
    ASSERT_EQ(service.requestCount(), 1);
    // The serializer's bytes must arrive unchanged, since the boundary named in the Content-Type
    // header has to match the one in the body.
    EXPECT_EQ(service.requests().at(0).body, built->body);
    EXPECT_TRUE(service.requests().at(0).header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/form-data; boundary=")));
    EXPECT_EQ(last.completedUnitCount, built->body.size());
    EXPECT_EQ(last.totalUnitCount, built->body.size());
}

} // namespace
