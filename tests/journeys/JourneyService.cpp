// The loopback stand-in of the web services as a program of its own, for
// journeys that start kova as a separate process: every endpoint of the
// mobile API on one https port, the app store's lookup on the same port
// under "localhost", and the sign-on pages for the app's client with one
// account, runner@example.com with the password "journey-pass". The
// community has one more member, Maya Lind, public and followed by the
// signed-in user, with one post, and the house account one article
// (kPostMessage). The signed-in user is the same member on every endpoint
// (user record, workouts, badges, favourites, community). It writes its
// throw-away CA to the file named by its one argument, prints "port <n>" on
// a line of its own, then "high-fives <article id> <count>" after each high
// five it takes and "workouts <JSON>" after each workout request (see
// workoutReport), and serves until its standard input closes (the journey
// that started it ends).
#include "tests/service/BadgeEndpoints.h"
#include "tests/service/CommunityEndpoints.h"
#include "tests/service/EventEndpoints.h"
#include "tests/service/LocalService.h"
#include "tests/service/OtherAppsEndpoints.h"
#include "tests/service/SignOnEndpoints.h"
#include "tests/service/SignOnPages.h"
#include "tests/service/UserEndpoints.h"
#include "tests/service/WorkoutEndpoints.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

using namespace kova::test;

namespace {

constexpr qint64 kMayaId = 40;
const QString kPostMessage = QStringLiteral("Morning 5K done in the rain!");
const QString kHighFivePath = QStringLiteral("postHighFive");
const QString kSignedInUser = QString::number(CommunityEndpoints::kDefaultUserId);

// What a journey reads of one workout request, as one line of JSON:
// "call" (the path's last part), "status" (the answer's HTTP status),
// "request" (the upload's form fields, or the JSON body of the others),
// for an upload "route" {"fileName", "bytes"} (the "gpsData" part), and
// "held" (the signed-in user's logs on the service after it, as the list
// answers them).
QByteArray workoutReport(const RecordedRequest &request, const ScriptedAnswer &answer, const QVariantList &held)
{
    QVariantMap report{{QStringLiteral("call"), request.path.section(QLatin1Char('/'), -1)},
                       {QStringLiteral("status"), answer.status},
                       {QStringLiteral("held"), held}};
    if (const auto parts = parseMultipart(request.header(QStringLiteral("content-type")), request.body)) {
        QVariantMap fields;
        for (const MultipartPart &part : *parts) {
            if (part.fileName.isEmpty())
                fields.insert(part.name, QString::fromUtf8(part.data));
            else if (part.name == QStringLiteral("gpsData"))
                report.insert(QStringLiteral("route"), QVariantMap{{QStringLiteral("fileName"), part.fileName},
                                                                   {QStringLiteral("bytes"), part.data.size()}});
        }
        report.insert(QStringLiteral("request"), fields);
    } else {
        report.insert(QStringLiteral("request"), QJsonDocument::fromJson(request.body).toVariant());
    }
    return QJsonDocument::fromVariant(report).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: kova_journey_service <file for the CA certificate>\n", stderr);
        return 2;
    }
    // The community pictures are drawn with QPainter; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    LocalService service;
    QFile ca(QString::fromLocal8Bit(argv[1]));
    if (!ca.open(QIODevice::WriteOnly) || ca.write(service.caCertificatePem()) < 0)
        return 2;
    ca.close();

    SignOnEndpoints signOn(service, QStringLiteral("kova-5k-mobile"));
    // The sign-on web pages, for the app's client, with one account.
    SignOnPages signOnPages(service, signOn, QStringLiteral("kova-5k-mobile"),
                            QStringLiteral("app.kova.run://signon/callback"));
    signOnPages.addAccount(QStringLiteral("runner@example.com"), QStringLiteral("journey-pass"));
    UserEndpoints users;
    CommunityEndpoints community;
    BadgeEndpoints badges;
    WorkoutEndpoints workouts;
    EventEndpoints events(QDate::currentDate());
    OtherAppsEndpoints otherApps(service);
    // Every endpoint that acts for the signed-in user takes the live access
    // token of the one account as that member.
    const auto signedIn = [&signOn](const QString &authorization) {
        return signOn.userNameForAuthorization(authorization).has_value();
    };
    const auto memberId = [signedIn](const QString &authorization) -> std::optional<qint64> {
        if (!signedIn(authorization))
            return std::nullopt;
        return CommunityEndpoints::kDefaultUserId;
    };
    const auto memberIdText = [signedIn](const QString &authorization) -> std::optional<QString> {
        if (!signedIn(authorization))
            return std::nullopt;
        return kSignedInUser;
    };
    users.setAuthorizationCheck(signedIn);
    community.setUserForAuthorization(memberId);
    events.setUserForAuthorization(memberId);
    badges.setUserForAuthorization(memberIdText);
    workouts.setUserForAuthorization(memberIdText);
    events.setImageBaseUrl(service.baseUrl());
    community.addMember({kMayaId, QStringLiteral("Maya Lind")});
    community.setFollow(CommunityEndpoints::kDefaultUserId, kMayaId, 1);
    community.addPost(kMayaId, QStringLiteral("BADGE"), QStringLiteral("First week done!"),
                      QDateTime::currentDateTimeUtc().addSecs(-7200));
    // The house account's article: the feed the Community tab opens on.
    const qint64 post = community.addPost(CommunityEndpoints::kHouseAccountId, QStringLiteral("BADGE"), kPostMessage,
                                          QDateTime::currentDateTimeUtc().addSecs(-3600));
    std::mutex outputMutex;

    // The first endpoint set that knows a request answers it.
    service.setHandler([&](const RecordedRequest &request) {
        if (auto answer = events.answer(request))
            return *answer;
        if (auto answer = community.answer(request)) {
            if (request.path.endsWith(kHighFivePath)) {
                std::lock_guard lock(outputMutex);
                std::printf("high-fives %lld %d\n", static_cast<long long>(post), community.highFiveCount(post));
                std::fflush(stdout);
            }
            return *answer;
        }
        if (auto answer = workouts.answer(request)) {
            const QByteArray report = workoutReport(request, *answer, workouts.logsOf(kSignedInUser));
            std::lock_guard lock(outputMutex);
            std::printf("workouts %s\n", report.constData());
            std::fflush(stdout);
            return *answer;
        }
        if (auto answer = badges.answer(request))
            return *answer;
        if (auto answer = users.answer(request))
            return *answer;
        if (auto answer = otherApps.answer(request))
            return *answer;
        return signOnPages.handle(request);
    });

    std::printf("port %u\n", unsigned(service.port()));
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    service.stop();
    return 0;
}
