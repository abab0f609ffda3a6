#pragma once

#include "MVNetworkiOS/01Interface/MVMultipartFormData.h"
#include "MVNetworkiOS/01Interface/MVNetworkSourceInterface.h"
#include "MVNetworkiOS/02HttpClass/MVBaseHTTPJsonNetworkHelper.h"
#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"

#include "platform/dispatch/Dispatch.h"
#include "tests/platform/network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace kova::test {

// A source as the app's would be: base URL, authorization header, token
// refresh that overlays the fresh header on the old request.
class FakeSource : public mvnetwork::MVNetworkSourceInterface
{
public:
    // How a refresh is answered: inline with success or failure, later when the test calls
    // heldAnswer, or from a second thread while the caller blocks.
    enum class Refresh { Succeed, Fail, Hold, SucceedOnWorkerThread };

    explicit FakeSource(QString base) : baseUrl(std::move(base)) {}

    QString baseUrl;
    mvnetwork::MVHeaders commonHeader{{QStringLiteral("Authorization"), QStringLiteral("Bearer old")}};
    QStringList excluded;
    Refresh mode = Refresh::Succeed;
    QString freshToken = QStringLiteral("Bearer fresh");
    platform::Error refreshError = platform::Error::make(QStringLiteral("refresh"), 7, QStringLiteral("refresh failed"));
    int refreshCalls = 0;
    // Copies taken before the fresh header is laid over, in call order, so tests can see what the
    // library handed in.
    QList<platform::HttpRequest> refreshRequests;
    std::function<void()> heldAnswer; // Refresh::Hold: call to answer

    QString buildUrlByPath(const QString &path) override
    {
        QString relative = path;
        // Leading slashes go so that the join below puts in exactly one: "/api/p" and "api/p" both
        // end as base + "/api/p".
        while (relative.startsWith(u'/'))
            relative.remove(0, 1);
        return baseUrl + u'/' + relative;
    }
    mvnetwork::MVHeaders buildCommonHeader() override { return commonHeader; }
    bool handleResponse(qint64, const QVariant &, const std::optional<platform::Error> &) override { return true; }
    QStringList refreshTokenExcludedApiPathes() override { return excluded; }

    void refreshTokenWithOldRequest(const platform::HttpRequest &request, RequestBlock success,
                                    ErrorBlock failure) override
    {
        // Counted before any answer, so a held refresh already shows up here.
        ++refreshCalls;
        refreshRequests << request;
        // Request and callbacks are captured by copy, so the answer can run after this method has
        // returned; the source itself is captured as a bare pointer and must still exist then.
        auto answer = [this, request, success, failure] {
            // Read when the answer runs, not when the refresh is asked for: a test can hold a
            // refresh, switch to Fail, and the held answer then fails. Left on Hold, it succeeds.
            if (mode == Refresh::Fail) {
                failure(refreshError);
                return;
            }
            // Stored in the source first, so later requests built from buildCommonHeader() carry
            // the fresh token as well as the retry.
            commonHeader.insert(QStringLiteral("Authorization"), freshToken);
            platform::HttpRequest again = request;
            // Lays the common headers over a copy of the old request; its method, body and other
            // headers stay. setValue() takes the value first, then the header name.
            for (auto it = commonHeader.constBegin(); it != commonHeader.constEnd(); ++it)
                again.setValue(it.value().toString(), it.key());
            success(again);
        };
        // With the worker thread, join() keeps the caller blocked until the answer has run, so the
        // two threads do not touch the source's fields at the same time.
        if (mode == Refresh::Hold)
            heldAnswer = answer;
        else if (mode == Refresh::SucceedOnWorkerThread)
            std::thread(answer).join();
        else
            answer();
    }
};

class FormItem : public mvnetwork::MVMultipartFormData
{
public:
    FormItem(quint64 type, QByteArray data, QString name, QString fileName = {}, QString mimeType = {})
        : m_type(type), m_data(std::move(data)), m_name(std::move(name)), m_fileName(std::move(fileName)),
          m_mimeType(std::move(mimeType))
    {
    }
    quint64 type() const override { return m_type; }
    QByteArray fileData() const override { return m_data; }
    QString name() const override { return m_name; }
    QString fileName() const override { return m_fileName; }
    QString mimeType() const override { return m_mimeType; }

private:
    quint64 m_type;
    QByteArray m_data;
    QString m_name, m_fileName, m_mimeType;
};

// What the request class handed its caller.
struct CallerResult
{
    int successes = 0;
    int failures = 0;
    bool onMainThread = false;
    // -1 means no callback has come yet; 0 is a real outcome, reported when there was no HTTP
    // answer.
    qint64 status = -1;
    QVariant object;
    // Filled by onPostFailure() alone; the other callbacks leave it empty.
    std::optional<platform::HttpResponse> response;
    std::optional<platform::Error> error;
    int calls() const { return successes + failures; }
};

// A trusted local service, a fake source registered in the shared settings
// (time-out 30 s, as the app configures it) and a request class instance.
class NetworkLibraryTest : public ::testing::Test
{
protected:
    // The order of these members matters: trust and source are built from service, so it must come
    // first, and it is destroyed after them.
    LocalService service;
    TrustLocalService trust{service};
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>(service.baseUrl());
    std::shared_ptr<CallerResult> result = std::make_shared<CallerResult>();

    void SetUp() override
    {
        settings()->setNetworkSettingSource(source);
        settings()->setTimeOutSecond(30);
        helper = std::make_unique<mvnetwork::MVBaseHTTPJsonNetworkHelper>();
    }
    // The settings outlive the test, so the source and the time-out are replaced here instead of
    // reaching into the next test.
    void TearDown() override
    {
        drainEvents(); // stopped replies go before their server does
        settings()->setNetworkSettingSource(nullptr);
        settings()->setTimeOutSecond(60);
    }

    static std::shared_ptr<mvnetwork::MVGlobalNetworkSetting> settings()
    {
        return mvnetwork::MVGlobalNetworkSetting::sharedSetting();
    }

    // The callbacks share ownership of the result, so a late one still writes to live memory, and
    // `*result = {}` between two requests is seen by callbacks made earlier.
    mvnetwork::MVBaseHTTPJsonNetworkHelper::StatusSuccessBlock onSuccess() const
    {
        return [r = result](qint64 status, const QVariant &object) {
            ++r->successes;
            r->onMainThread = platform::Dispatch::isMainThread();
            r->status = status;
            r->object = object;
        };
    }
    mvnetwork::MVBaseHTTPJsonNetworkHelper::StatusFailureBlock onFailure() const
    {
        return [r = result](qint64 status, const platform::Error &error) {
            ++r->failures;
            r->onMainThread = platform::Dispatch::isMainThread();
            r->status = status;
            r->error = error;
        };
    }
    mvnetwork::MVBaseHTTPJsonNetworkHelper::PostFailureBlock onPostFailure() const
    {
        return [r = result](qint64 status, const std::optional<platform::HttpResponse> &response,
                            const platform::Error &error) {
            ++r->failures;
            r->onMainThread = platform::Dispatch::isMainThread();
            r->status = status;
            r->response = response;
            r->error = error;
        };
    }
    // Already true if an earlier result is still there: before waiting for a second request, reset
    // the result or wait for calls() == 2 instead.
    bool waitForResult() { return waitUntil([this] { return result->calls() > 0; }); }

    // Works on its own copy of the answer; the service keeps the marked one back until
    // releaseHeld().
    ScriptedAnswer held(ScriptedAnswer answer) const
    {
        answer.hold = true;
        return answer;
    }

    // Declared last and so destroyed first, while the service and the source still exist.
    std::unique_ptr<mvnetwork::MVBaseHTTPJsonNetworkHelper> helper;
};

inline ScriptedAnswer ok(const QVariantMap &body = {{QStringLiteral("success"), true}})
{
    return ScriptedAnswer::json(body);
}

// The status on which the library turns to the source for a refresh.
inline ScriptedAnswer unauthorized()
{
    return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 401);
}

} // namespace kova::test
