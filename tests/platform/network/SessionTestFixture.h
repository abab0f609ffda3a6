/*
 * Gives network tests a running local HTTPS service, trust in its certificate and a session to
 * send requests with. request() builds a request against the service, while record() and
 * recordDownload() make completions that copy what they are handed into the shared outcome. run()
 * joins these for data tasks: it starts the task and waits until the completion has raised the
 * call count, after which the test reads the outcome.
 */
#pragma once

#include "platform/dispatch/Dispatch.h"
#include "platform/network/HttpSessionManager.h"
#include "tests/platform/network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace kova::test {

// What a task's completion delivered.
struct TaskOutcome
{
    int calls = 0;
    bool onMainThread = false;
    platform::HttpTaskPtr task;
    std::optional<platform::HttpResponse> response;
    QVariant object;
    QString filePath;
    std::optional<platform::Error> error;
};

// A trusted local HTTPS service and a session of the HTTP client.
class SessionTest : public ::testing::Test
{
protected:
    LocalService service;
    // Refers to the service, so it must be declared after it: it is then built later and destroyed
    // earlier.
    TrustLocalService trust{service};
    std::shared_ptr<platform::HttpSessionManager> session = std::make_shared<platform::HttpSessionManager>();
    std::shared_ptr<TaskOutcome> outcome = std::make_shared<TaskOutcome>();

    // Stopped replies go before their server does.
    void TearDown() override { drainEvents(); }

    platform::HttpRequest request(const QString &method, const QString &path) const
    {
        platform::HttpRequest result;
        result.method = method;
        result.url = QUrl(service.baseUrl() + path);
        return result;
    }

    platform::HttpTask::DataCompletion record() const
    {
        // The lambda holds its own shared pointer to the outcome, so a completion that comes after
        // the fixture is gone still writes to a live object.
        return [out = outcome](const platform::HttpTaskPtr &task, const std::optional<platform::HttpResponse> &response,
                               const QVariant &object, const std::optional<platform::Error> &error) {
            ++out->calls;
            out->onMainThread = platform::Dispatch::isMainThread();
            out->task = task;
            out->response = response;
            out->object = object;
            out->error = error;
        };
    }

    platform::HttpTask::DownloadCompletion recordDownload() const
    {
        return [out = outcome](const platform::HttpTaskPtr &task, const std::optional<platform::HttpResponse> &response,
                               const QString &filePath, const std::optional<platform::Error> &error) {
            ++out->calls;
            out->onMainThread = platform::Dispatch::isMainThread();
            out->task = task;
            out->response = response;
            out->filePath = filePath;
            out->error = error;
        };
    }

    // Sends `request` as a data task and waits for its completion.
    void run(const platform::HttpRequest &request)
    {
        session->dataTask(request, nullptr, nullptr, record())->resume();
        // The count is not reset here, so a test that calls run() twice needs a fresh outcome in
        // between, or the second wait ends at once on the old count. A timeout leaves run() only;
        // the calling test goes on.
        ASSERT_TRUE(waitUntil([this] { return outcome->calls > 0; }));
    }
};

} // namespace kova::test
