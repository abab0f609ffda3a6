/*
 * Simulates the signed-in user's part of the mobile API from two records held in memory, the user
 * and the profile. A request is first matched by path and action, then checked for method and
 * authorization, and only then read as a multipart form (avatar) or as JSON (the rest); one that
 * matches nothing goes back unanswered so that another handler can take it. The object and the
 * handler it installs share one State, and its mutex is held while a request is answered. An
 * authorization has to be registered before any request gets further than 401.
 */
#include "tests/service/UserEndpoints.h"

#include "platform/codec/Json.h"

#include <QDate>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

namespace kova::test {

// Held through a shared_ptr, which the installed handler copies, so the state lives on as long as
// either the object or the handler does.
struct UserEndpoints::State
{
    // Not recursive, and held during the whole of an answer, so the authorization check must not
    // call back into the same UserEndpoints object: that would deadlock.
    mutable QMutex mutex;
    QSet<QString> accepted;
    // May be empty; it is asked only about values that `accepted` does not hold.
    std::function<bool(const QString &)> check;
    // Overlaps with `profile`: the names are in both, and the picture is "pictureUrl" here but
    // "avatarUrl" there. Updates and uploads write to both.
    QVariantMap mobileUser;
    QVariantMap profile;
    // Only grows; its size is the number in the next published picture URL.
    QList<AvatarUpload> uploads;
};

namespace {

const QString kApiVersion = QStringLiteral("apiVersion");

// The keys an update may change; anything else in the request is ignored.
const QStringList kProfileKeys{
    QStringLiteral("displayName"), QStringLiteral("firstName"),    QStringLiteral("lastName"),
    QStringLiteral("gender"),      QStringLiteral("dateOfBirth"),  QStringLiteral("email"),
    QStringLiteral("phoneNumber"), QStringLiteral("addressLine1"), QStringLiteral("addressLine2"),
    QStringLiteral("city"),        QStringLiteral("stateProvince"), QStringLiteral("country"),
    QStringLiteral("postalCode"),
};

// Empty results leave the key out altogether, so a bare success is {"success": true} with no
// "results".
ScriptedAnswer succeeded(const QVariantMap &results = {})
{
    QVariantMap body{{QStringLiteral("success"), true}};
    if (!results.isEmpty())
        body.insert(QStringLiteral("results"), results);
    return ScriptedAnswer::json(body);
}

// Passes no status, unlike unauthorized(): a client has to read "success" to notice the refusal.
ScriptedAnswer refused(const QString &message)
{
    return ScriptedAnswer::json(
        QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("errorString"), message}});
}

ScriptedAnswer unauthorized()
{
    return ScriptedAnswer::json(
        QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("errorString"), QStringLiteral("Unauthorized")}},
        401);
}

// A body that does not parse, or is not an object at the top, becomes an empty map and is then
// refused for its missing appName.
QVariantMap jsonBody(const RecordedRequest &request)
{
    return platform::Json::parse(request.body).value_or(QVariant()).toMap();
}

// The first clients sent the version as a number, later ones as text.
bool isApiVersion3(const QVariant &value)
{
    return value.isValid() && value.toString() == QStringLiteral("3");
}

// The service keeps a date of birth in one pattern, "Jan 05, 1980", whatever
// day pattern the client wrote it with; empty text clears it.
std::optional<QString> normalisedDateOfBirth(const QString &text)
{
    // Empty text is a valid result and differs from nullopt, which means unreadable.
    if (text.isEmpty())
        return text;
    // The C locale has English month names whatever the machine's language is.
    const QLocale english = QLocale::c();
    // "Jan 5, 1980" is read with the single "d" and written back below with "dd" as "Jan 05,
    // 1980"; "Feb 30, 1980" is no date and gives nullopt.
    const QDate date = english.toDate(text, QStringLiteral("MMM d, yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return english.toString(date, QStringLiteral("MMM dd, yyyy"));
}

// Finds the attribute `name` in a header such as Content-Type or
// Content-Disposition. Each is made once: compiling a pattern costs far more
// than matching it, and every multipart request is read several times.
QRegularExpression attributePattern(const char *name)
{
    // The attribute must stand at the start or after a semicolon, so the pattern for "name" does
    // not match inside "filename=". The captured value ends at a quote or a semicolon.
    return QRegularExpression(QStringLiteral("(?:^|;)\\s*%1=\"?([^\";]*)\"?").arg(QLatin1String(name)),
                              QRegularExpression::CaseInsensitiveOption);
}

QString attribute(const QString &header, const QRegularExpression &pattern)
{
    const auto match = pattern.match(header);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

// Walks the body from delimiter to delimiter: at the top of each round `position` stands on the
// "--" of one. After it, "--" ends the form and a line break starts a part; anything else makes
// the whole body unreadable, and the parts found so far are dropped.
std::optional<QList<MultipartPart>> parseMultipart(const QString &contentType, const QByteArray &body)
{
    static const QRegularExpression boundaryPattern = attributePattern("boundary");
    static const QRegularExpression namePattern = attributePattern("name");
    static const QRegularExpression fileNamePattern = attributePattern("filename");
    const QString boundary = attribute(contentType, boundaryPattern);
    if (!contentType.startsWith(QStringLiteral("multipart/form-data"), Qt::CaseInsensitive) || boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary.toUtf8();
    QList<MultipartPart> parts;
    // Text before the first delimiter is skipped.
    qsizetype position = body.indexOf(delimiter);
    if (position < 0)
        return std::nullopt;
    while (true) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            return parts;
        if (body.mid(position, 2) != "\r\n")
            return std::nullopt;
        position += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        // The line break before a delimiter belongs to the delimiter, so it is searched for
        // together with it and stays out of the part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        // A blank line found beyond the next delimiter belongs to a later part, which means this
        // one has no end to its headers.
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            return std::nullopt;
        MultipartPart part;
        // Splitting at the line feed leaves a carriage return on each line; trimmed() takes it
        // off.
        for (const QByteArray &line : body.mid(position, headersEnd - position).split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            const qsizetype colon = text.indexOf(u':');
            if (colon < 0)
                continue;
            const QString name = text.left(colon).trimmed().toLower();
            const QString value = text.mid(colon + 1).trimmed();
            if (name == QStringLiteral("content-disposition")) {
                part.name = attribute(value, namePattern);
                part.fileName = attribute(value, fileNamePattern);
            } else if (name == QStringLiteral("content-type")) {
                part.contentType = value;
            }
        }
        // The 4 bytes are the blank line's two line breaks. With headersEnd 50 and next 60, the
        // data is the 6 bytes from 54 on.
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts << part;
        // Steps over the line break only, so that the loop's start can add the delimiter's length
        // again.
        position = next + 2;
    }
}

UserEndpoints::UserEndpoints()
    : d(std::make_shared<State>())
{
    // No lock is needed here, as no handler can share the state yet.
    d->mobileUser = {
        {QStringLiteral("userId"), 12},
        {QStringLiteral("userType"), QStringLiteral("MEMBER")},
        {QStringLiteral("firstName"), QStringLiteral("Ann")},
        {QStringLiteral("lastName"), QStringLiteral("Lee")},
        {QStringLiteral("displayName"), QStringLiteral("annlee")},
        {QStringLiteral("pictureUrl"), QString()},
        {QStringLiteral("userSharing"), 0},
        {QStringLiteral("friendSharing"), 0},
        {QStringLiteral("public"), true},
    };
    d->profile = {
        {QStringLiteral("firstName"), QStringLiteral("Ann")},
        {QStringLiteral("lastName"), QStringLiteral("Lee")},
        {QStringLiteral("displayName"), QStringLiteral("annlee")},
        {QStringLiteral("avatarUrl"), QString()},
        {QStringLiteral("email"), QStringLiteral("ann@example.com")},
        {QStringLiteral("dateOfBirth"), QStringLiteral("Jan 05, 1980")},
        {QStringLiteral("gender"), QStringLiteral("FEMALE")},
        {QStringLiteral("stateProvince"), QStringLiteral("CA")},
        {QStringLiteral("country"), QStringLiteral("US")},
    };
}

UserEndpoints::~UserEndpoints() = default;

void UserEndpoints::install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next)
{
    // Captures the shared state and not `this`, so the handler may still be called after this
    // object is gone.
    service.setHandler([state = d, next = std::move(next)](const RecordedRequest &request) {
        if (auto mine = answerFor(*state, request))
            return *mine;
        if (next)
            return next(request);
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
    });
}

// The value is compared with the whole header, scheme included and case-sensitive.
void UserEndpoints::acceptAuthorization(const QString &value)
{
    QMutexLocker lock(&d->mutex);
    d->accepted.insert(value);
}

// Replaces an earlier check but adds to the accepted values: either of the two is enough to be
// signed in.
void UserEndpoints::setAuthorizationCheck(std::function<bool(const QString &)> check)
{
    QMutexLocker lock(&d->mutex);
    d->check = std::move(check);
}

// Replaces the whole record and leaves the profile alone; a test that needs matching names has to
// set both.
void UserEndpoints::setMobileUser(const QVariantMap &user)
{
    QMutexLocker lock(&d->mutex);
    d->mobileUser = user;
}

QVariantMap UserEndpoints::mobileUser() const
{
    QMutexLocker lock(&d->mutex);
    return d->mobileUser;
}

void UserEndpoints::setUserProfile(const QVariantMap &profile)
{
    QMutexLocker lock(&d->mutex);
    d->profile = profile;
}

QVariantMap UserEndpoints::userProfile() const
{
    QMutexLocker lock(&d->mutex);
    return d->profile;
}

QList<UserEndpoints::AvatarUpload> UserEndpoints::avatarUploads() const
{
    QMutexLocker lock(&d->mutex);
    return d->uploads;
}

QString UserEndpoints::avatarUrl(int n)
{
    return QStringLiteral("https://avatars.kova.test/%1/photo.png").arg(n);
}

std::optional<ScriptedAnswer> UserEndpoints::answer(const RecordedRequest &request)
{
    return answerFor(*d, request);
}

// Static and given the State, so that the installed handler can call it without a UserEndpoints
// object.
std::optional<ScriptedAnswer> UserEndpoints::answerFor(State &state, const RecordedRequest &request)
{
    State *const d = &state;
    enum class Kind { User, Public, Profile, Update, Avatar };
    Kind kind;
    if (request.path == QStringLiteral("/fitness/getLoggedInUser"))
        kind = Kind::User;
    else if (request.path == QStringLiteral("/fitness/setProfilePublic"))
        kind = Kind::Public;
    else if (request.path == QStringLiteral("/fitness/uploadUserAvatar"))
        kind = Kind::Avatar;
    else if (request.path == QStringLiteral("/api") && request.queryValue(QStringLiteral("action")) == QStringLiteral("getUserProfile"))
        kind = Kind::Profile;
    else if (request.path == QStringLiteral("/api") && request.queryValue(QStringLiteral("action")) == QStringLiteral("updateUserProfile"))
        kind = Kind::Update;
    else
        return std::nullopt;

    // Checked after the path, so a GET for a path not served here still reaches the next handler
    // instead of getting 405.
    if (request.method != QStringLiteral("POST"))
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 405);

    QMutexLocker lock(&d->mutex);
    const QString authorization = request.header(QStringLiteral("authorization"));
    // A request without the header is refused before the check is asked.
    const bool signedIn = !authorization.isEmpty()
                          && (d->accepted.contains(authorization) || (d->check && d->check(authorization)));
    if (!signedIn)
        return unauthorized();

    // Comes before the JSON checks because this body is a form, which has no JSON appName to find.
    if (kind == Kind::Avatar) {
        const auto parts = parseMultipart(request.header(QStringLiteral("content-type")), request.body);
        if (!parts)
            return refused(QStringLiteral("Expected a multipart form"));
        AvatarUpload upload;
        // File parts under other names are ignored; when a field or the photo is repeated, the
        // last one wins.
        for (const MultipartPart &part : *parts) {
            if (part.fileName.isEmpty()) {
                upload.fields.insert(part.name, QString::fromUtf8(part.data));
            } else if (part.name == QStringLiteral("profilePhoto")) {
                upload.partName = part.name;
                upload.fileName = part.fileName;
                upload.contentType = part.contentType;
                upload.data = part.data;
            }
        }
        // A photo part with no bytes counts as missing.
        if (upload.data.isEmpty())
            return refused(QStringLiteral("No profile photo"));
        if (upload.fields.value(kApiVersion) != QStringLiteral("3"))
            return refused(QStringLiteral("Unsupported API version"));
        // Stored after the checks, so refused uploads are not listed and use up no number. The
        // size is read after the append, which makes the first upload number 1.
        d->uploads << upload;
        const QString url = avatarUrl(d->uploads.size());
        d->mobileUser.insert(QStringLiteral("pictureUrl"), url);
        d->profile.insert(QStringLiteral("avatarUrl"), url);
        return succeeded({{QStringLiteral("avatarUrl"), url}});
    }

    const QVariantMap body = jsonBody(request);
    if (body.value(QStringLiteral("appName")).toString().isEmpty())
        return refused(QStringLiteral("Missing appName"));

    switch (kind) {
    case Kind::User:
        if (!isApiVersion3(body.value(kApiVersion)))
            return refused(QStringLiteral("Unsupported API version"));
        return succeeded({{QStringLiteral("mobileUser"), d->mobileUser}});
    case Kind::Public: {
        const QVariant flag = body.value(QStringLiteral("isPublic"));
        if (!isApiVersion3(body.value(kApiVersion)))
            return refused(QStringLiteral("Unsupported API version"));
        // The type is checked because toBool() would also convert a number or the text "true".
        if (flag.typeId() != QMetaType::Bool)
            return refused(QStringLiteral("isPublic is required"));
        d->mobileUser.insert(QStringLiteral("public"), flag.toBool());
        return succeeded();
    }
    case Kind::Profile:
        return succeeded({{QStringLiteral("userProfile"), d->profile}});
    case Kind::Update: {
        if (body.value(QStringLiteral("profileToken")).toString().isEmpty())
            return refused(QStringLiteral("Missing profile token"));
        const QString gender = body.value(QStringLiteral("gender")).toString();
        // A missing gender is fine, but an empty one is refused; "NONE" is the way to say none.
        if (body.contains(QStringLiteral("gender"))
            && !QStringList{QStringLiteral("MALE"), QStringLiteral("FEMALE"), QStringLiteral("NONE")}.contains(gender))
            return refused(QStringLiteral("Invalid gender"));
        // A missing date reads as empty text and passes. This is the last check before the first
        // write, so a refused update changes nothing.
        const auto dateOfBirth = normalisedDateOfBirth(body.value(QStringLiteral("dateOfBirth")).toString());
        if (!dateOfBirth)
            return refused(QStringLiteral("Invalid date of birth"));
        for (const QString &key : kProfileKeys) {
            if (body.contains(key))
                d->profile.insert(key, body.value(key));
        }
        // Must follow the loop, which has just copied the date as the client wrote it. Without the
        // contains() test, an update with no date would clear the stored one.
        if (body.contains(QStringLiteral("dateOfBirth")))
            d->profile.insert(QStringLiteral("dateOfBirth"), *dateOfBirth);
        // Keeps the names in the user record equal to those in the profile.
        for (const QString &key : {QStringLiteral("firstName"), QStringLiteral("lastName"), QStringLiteral("displayName")}) {
            if (body.contains(key))
                d->mobileUser.insert(key, body.value(key));
        }
        return succeeded();
    }
    case Kind::Avatar:
        break;
    }
    return std::nullopt;
}

} // namespace kova::test
