// The roots a user names for OpenSSL programs (SSL_CERT_FILE, SSL_CERT_DIR)
// are read once per process, so each case runs a request in a child process
// of this test program, started with the case's environment.
#include "platform/network/HttpSessionManager.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/service/LocalService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Set by the parent process only. Without it, as in a normal run of the whole program, the child
// case skips itself.
const char *const kChildUrl = "KOVA_USER_ROOTS_CHILD_URL";
// Marks the one line the parent looks for among the other output of the test program, so both
// sides must use the same text.
const QString kOutcome = QStringLiteral("user-roots outcome: ");

// In the child: one GET to the URL it was given, through the app's HTTP
// client, with no root added by the test; prints the outcome.
TEST(UserRootsChild, FetchesTheGivenUrl)
{
    const QString url = qEnvironmentVariable(kChildUrl);
    if (url.isEmpty())
        GTEST_SKIP() << "run by UserRootsTest in a process of its own";
    auto session = std::make_shared<platform::HttpSessionManager>();
    platform::HttpRequest request;
    request.url = QUrl(url);
    bool done = false;
    QString outcome;
    session
        ->dataTask(request, nullptr, nullptr,
                   [&](const platform::HttpTaskPtr &, const std::optional<platform::HttpResponse> &response,
                       const QVariant &, const std::optional<platform::Error> &error) {
                       done = true;
                       // The parent relies on these two forms: "failed " with the error's
                       // description, or "status " with the code. An answer without a response
                       // reads "status 0", which matches neither expectation.
                       outcome = error ? QStringLiteral("failed ") + error->description
                                       : QStringLiteral("status %1").arg(response ? response->statusCode : 0);
                   })
        ->resume();
    // On a timeout the case returns before printing, and the parent then reports "no outcome:"
    // with the child's output.
    ASSERT_TRUE(kova::test::waitUntil([&] { return done; }));
    std::printf("%s\n", qPrintable(kOutcome + outcome));
    // Pushes the line into the pipe at once, so it survives even if the process ends badly
    // afterwards.
    std::fflush(stdout);
}

class UserRootsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the cases never start
        // without their folders.
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("empty"));
        QDir(folder.path()).mkpath(QStringLiteral("roots"));
        QFile bundle(folder.filePath(QStringLiteral("roots/local-ca.pem")));
        ASSERT_TRUE(bundle.open(QIODevice::WriteOnly));
        // The file is closed, and its buffer written out, when `bundle` leaves scope at the end of
        // SetUp, which is before a child reads it.
        bundle.write(service.caCertificatePem());
    }

    // What a child with `environment` (besides the usual) reports.
    QString fetchInChild(const QMap<QString, QString> &environment)
    {
        service.enqueue(QStringLiteral("GET"), QStringLiteral("/hello"), kova::test::ScriptedAnswer::json(QVariantMap{{QStringLiteral("hello"), true}}));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Values inherited from the developer's or build machine's environment would decide the
        // result, so both go before the case adds its own.
        env.remove(QStringLiteral("SSL_CERT_FILE"));
        env.remove(QStringLiteral("SSL_CERT_DIR"));
        env.insert(QString::fromLatin1(kChildUrl), service.baseUrl() + QStringLiteral("/hello"));
        for (auto it = environment.begin(); it != environment.end(); ++it)
            env.insert(it.key(), it.value());
        QProcess child;
        child.setProcessEnvironment(env);
        // Runs this same program again. The filter limits it to the child case, without which the
        // child would run the parent test and start children in turn.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=UserRootsChild.FetchesTheGivenUrl")});
        // Blocks for up to 60 seconds without running this thread's event loop, so the service
        // must be able to answer meanwhile. A child that could not be started also ends up here.
        if (!child.waitForFinished(60000))
            return QStringLiteral("child did not finish");
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        const qsizetype at = output.indexOf(kOutcome);
        // Takes the text from the end of the marker to the end of its line: "user-roots outcome:
        // status 200" followed by more lines gives "status 200".
        return at < 0 ? QStringLiteral("no outcome:\n") + output
                      : output.mid(at + kOutcome.size()).section(QLatin1Char('\n'), 0, 0);
    }

    kova::test::LocalService service;
    QTemporaryDir folder;
};

TEST_F(UserRootsTest, RootsNamedForOpenSslProgramsAreTrustedForHttps)
{
    const QString pem = folder.filePath(QStringLiteral("roots/local-ca.pem"));
    const QString roots = folder.filePath(QStringLiteral("roots"));
    const QString empty = folder.filePath(QStringLiteral("empty"));
    struct Case
    {
        const char *what;
        QMap<QString, QString> environment;
        bool trusted;
    };
    // The first two cases are the counterproof: the service's CA is refused without the variables,
    // and naming a bundle is not enough if the CA is not in it. The last puts an empty folder
    // first in the colon-separated list, so it passes only if the search goes on past the first
    // entry. The file there has an ordinary name, not the subject-hash name that OpenSSL's own
    // folder lookup expects.
    const Case cases[] = {
        {"no roots of the user's", {}, false},
        {"a bundle without the CA", {{QStringLiteral("SSL_CERT_FILE"), QStringLiteral("/etc/ssl/certs/ca-certificates.crt")}}, false},
        {"SSL_CERT_FILE naming the CA", {{QStringLiteral("SSL_CERT_FILE"), pem}}, true},
        {"SSL_CERT_DIR with the CA in its second folder", {{QStringLiteral("SSL_CERT_DIR"), empty + QLatin1Char(':') + roots}}, true},
    };
    for (const Case &c : cases) {
        const QString outcome = fetchInChild(c.environment);
        // A refusal must begin with "failed ", so a child that hung or printed nothing does not
        // pass for one.
        if (c.trusted)
            EXPECT_EQ(outcome, QStringLiteral("status 200")) << c.what;
        else
            EXPECT_TRUE(outcome.startsWith(QStringLiteral("failed "))) << c.what << ": " << qPrintable(outcome);
    }
}

} // namespace
