#pragma once

#include "app/services/community/KovaCommunityAPIManager.h"

#include "tests/app/services/account/LoginManagerTestSupport.h"
#include "tests/service/CommunityEndpoints.h"

#include <QTimeZone>

namespace kova::test {

// The app's LoginManager in front of the sign-on stand-in, with the
// community endpoints on the mobile API before the user endpoints. A test
// signs in with signIn() (the user record of UserEndpoints, id 12) or stays
// signed out.
class CommunityTest : public LoginManagerTest
{
protected:
    CommunityEndpoints community;
    QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);

    void SetUp() override
    {
        LoginManagerTest::SetUp();
        community.setUserForAuthorization([this](const QString &authorization) -> std::optional<qint64> {
            if (expired->contains(authorization) || !signOn.userNameForAuthorization(authorization))
                return std::nullopt;
            return CommunityEndpoints::kDefaultUserId;
        });
        community.install(apiService, [users = &users](const RecordedRequest &request) {
            if (auto answer = users->answer(request))
                return *answer;
            return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
        });
    }

    void signIn()
    {
        restoreSignedIn();
        ASSERT_FALSE(loadUser());
        ASSERT_TRUE(manager.loggedInUser());
        apiService.clearRequests();
    }

    QList<RecordedRequest> communityRequests() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : apiService.requests()) {
            if (request.path != QStringLiteral("/fitness/getLoggedInUser")
                && request.path != QStringLiteral("/secure_notification/registerIos"))
                found << request;
        }
        return found;
    }

    static QVariantMap bodyOf(const RecordedRequest &request)
    {
        return platform::Json::parse(request.body).value_or(QVariant()).toMap();
    }

    // A member with posts: `count` posts one minute apart, newest first in
    // the feeds, the newest at `start`.
    QList<qint64> addPosts(qint64 authorId, int count, const QString &type = QStringLiteral("BADGE"))
    {
        QList<qint64> ids;
        for (int i = 0; i < count; ++i)
            ids << community.addPost(authorId, type, QStringLiteral("post %1").arg(i), start.addSecs(-60 * (count - 1 - i)));
        return ids;
    }
};

} // namespace kova::test
