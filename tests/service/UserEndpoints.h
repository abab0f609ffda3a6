#pragma once

#include "tests/service/LocalService.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kova::test {

// The user requests of the mobile API, simulated: the signed-in user's
// record ("/fitness/getLoggedInUser"), the public flag
// ("/fitness/setProfilePublic"), the profile and its update ("/api" with
// "action" getUserProfile / updateUserProfile) and the avatar upload
// ("/fitness/uploadUserAvatar"). Every request must carry an accepted
// Authorization value, else it is answered 401; answers use the service
// envelope {"success", "results", "errorString"}. Requests it does not serve
// ("/api" with another action included) are left to the next handler, so
// it can share a LocalService with the sign-on endpoints.
//
// Thread-safe: the server calls it on its own threads.
class UserEndpoints
{
public:
    // One file part of an avatar upload, with the form fields beside it.
    struct AvatarUpload
    {
        QString partName;
        QString fileName;
        QString contentType;
        QByteArray data;
        QMap<QString, QString> fields;
    };

    // Starts with a user (id 12, Ann Lee, public) and a matching profile.
    UserEndpoints();
    ~UserEndpoints();

    UserEndpoints(const UserEndpoints &) = delete;
    UserEndpoints &operator=(const UserEndpoints &) = delete;

    // The answer to one of the user requests; nullopt for any other request.
    std::optional<ScriptedAnswer> answer(const RecordedRequest &request);
    // Makes answer() the service's fallback; what it does not serve goes to
    // `next` (when none, a 404 {"success": false}). The handler shares this
    // object's state, so either may go first.
    void install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next = {});

    // Which Authorization header values count as signed in. Default: only
    // values given to acceptAuthorization().
    void acceptAuthorization(const QString &value);
    void setAuthorizationCheck(std::function<bool(const QString &authorization)> check);

    void setMobileUser(const QVariantMap &user);
    QVariantMap mobileUser() const;
    void setUserProfile(const QVariantMap &profile);
    QVariantMap userProfile() const;
    QList<AvatarUpload> avatarUploads() const;

    // The URL an upload's picture is published under (n counts uploads from 1).
    static QString avatarUrl(int n);

private:
    struct State;
    static std::optional<ScriptedAnswer> answerFor(State &state, const RecordedRequest &request);
    std::shared_ptr<State> d;
};

// The form fields and file parts of a multipart/form-data body; nullopt when
// `contentType` names no boundary or the body does not parse.
struct MultipartPart
{
    QString name;
    QString fileName;   // empty for a plain field
    QString contentType;
    QByteArray data;
};
std::optional<QList<MultipartPart>> parseMultipart(const QString &contentType, const QByteArray &body);

} // namespace kova::test
