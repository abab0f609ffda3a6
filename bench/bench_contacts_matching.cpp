// What it costs to show the contacts list once the service has matched the
// address book, over sorting the same records alone.
//
// 5,000 address-book contacts (the in-process address-book backend; every
// fifth has the address of one of 1,000 members of the community stand-in,
// every seventh a second address) are found from the Connect Friends menu.
// Each iteration opens the contacts list, lets it read the address book and
// send "/fitness/findUsersByContacts"; the stand-in works out its answer and
// holds it. The timed span runs from the answer's release to the list's
// first frame: the answer read, the members and contacts split and sorted,
// the table reloaded and painted offscreen into an image.
//
// The baseline sorts copies of the same 5,000 contact records by first and
// last name and the 1,000 members' display names, in the same run. The
// reported time is the list's; the counter "ratio" is list time over sort
// time, so the machine's speed cancels out.

#include "app/base/AppSettings.h"
#include "app/services/account/LoginManager.h"
#include "app/services/community/KovaCommunityAPIManager.h"
#include "app/features/community/friends/KovaFollowInviteViewController.h"
#include "app/features/community/invite/ConnectFriendsViewController.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AuthorizationProvider.h"
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/TlsTrust.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"
#include "tests/service/CommunityEndpoints.h"
#include "tests/service/LocalService.h"

#include "bench/WidgetBenchSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSslCertificate>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

namespace {

constexpr int kContacts = 5000;
constexpr int kMembers = 1000; // every fifth contact is one of them
const QString kContactsPath = QStringLiteral("/fitness/findUsersByContacts");

kova::test::LocalService *g_service = nullptr;
// Set by the stand-in's thread once it has worked out the contacts answer
// (it holds it from then on).
std::atomic<bool> g_answerReady{false};
QList<platform::contacts::Contact> g_contacts;
QStringList g_memberNames;

const QStringList kFirstNames{QStringLiteral("Ann"),   QStringLiteral("ben"),    QStringLiteral("Carla"),
                              QStringLiteral("Dev"),   QStringLiteral("Élodie"), QStringLiteral("Farid"),
                              QStringLiteral("Greta"), QStringLiteral("hiro"),   QStringLiteral("Ines"),
                              QStringLiteral("Jonas"), QStringLiteral("Kemal"),  QStringLiteral("Lena"),
                              QStringLiteral("Mia"),   QStringLiteral("Noor"),   QStringLiteral("Olu"),
                              QStringLiteral("Pia"),   QStringLiteral(""),       QStringLiteral("Quinn")};
const QStringList kLastNames{QStringLiteral("Lee"),    QStringLiteral("Okafor"), QStringLiteral("Müller"),
                             QStringLiteral("Santos"), QStringLiteral("Nguyen"), QStringLiteral("O'Brien"),
                             QStringLiteral("Rossi"),  QStringLiteral("Kowalski"), QStringLiteral("Haddad"),
                             QStringLiteral("Berg"),   QStringLiteral("")};

QString memberEmail(int member)
{
    return QStringLiteral("member%1@example.com").arg(member);
}

// The address book in a scattered order, as an address book holds it.
void makeContacts()
{
    for (int i = 0; i < kContacts; ++i) {
        const int scattered = int((qint64(i) * 7919) % kContacts);
        platform::contacts::Contact contact;
        contact.recordId = QString::number(scattered);
        contact.firstName = kFirstNames.at(scattered % kFirstNames.size());
        contact.lastName = kLastNames.at((scattered / 7) % kLastNames.size()) + QString::number(scattered % 100);
        contact.emails << (scattered % 5 == 0 ? memberEmail(scattered / 5)
                                              : QStringLiteral("person%1@example.net").arg(scattered));
        if (scattered % 7 == 0)
            contact.emails << QStringLiteral("work%1@example.org").arg(scattered);
        g_contacts << contact;
    }
}

class BenchAddressBook : public platform::contacts::AddressBookBackend
{
public:
    std::variant<QList<platform::contacts::Contact>, platform::Error> readAll() override { return g_contacts; }
};

class BenchContactsAuthorization : public AuthorizationProvider
{
public:
    bool isLoggedIn() const override { return true; }
    QVariantMap authorizationHeader() const override
    {
        return {{QStringLiteral("Authorization"), QStringLiteral("Bearer bench-contacts")}};
    }
    void refreshTokenWithCompletion(RefreshCompletion completion) override
    {
        if (completion)
            completion(std::nullopt);
    }
    void setPushToken(const QString &) override {}
};

void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct ListFrame
{
    qint64 nanoseconds = 0;
    int followRows = 0;
    int inviteRows = 0;
};

// Nanoseconds from the held answer's release to the contacts list's first
// painted frame; nullopt when the list never showed the answer.
[[gnu::noinline]] std::optional<ListFrame> showMatchedContacts()
{
    auto menu = std::make_shared<ConnectFriendsViewController>();
    menu->setTrainerColor(QColor(QStringLiteral("#1fb3c9")));
    auto navigation = std::make_shared<platform::ui::NavigationController>(menu);
    platform::ui::Window window;
    window.resize(platform::ui::Window::designSize());
    window.setRootViewController(navigation);
    window.show();
    settle();

    g_answerReady = false;
    menu->followContacts();
    KovaFollowInviteViewController *list = nullptr;
    spinUntil([&] {
        list = qobject_cast<KovaFollowInviteViewController *>(navigation->topViewController());
        return list != nullptr;
    });
    const bool asked = list && spinUntil([] { return g_answerReady.load(); });
    std::optional<ListFrame> shown;
    if (!asked)
        std::fprintf(stderr, "the list %s\n", list ? "sent no request" : "did not open");
    if (asked) {
        platform::ui::TableView *table = list->tableView();
        QImage frame(table->size() * 2, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);

        QElapsedTimer timer;
        timer.start();
        // The answer is ready and about to be held; releasing until the list
        // has it never waits on that race.
        const bool answered = spinUntil([table] {
            g_service->releaseHeld();
            // Before the answer each section shows its one empty row.
            return table->numberOfRowsInSection(0) > 1;
        });
        if (!answered) {
            std::fprintf(stderr, "no answer shown: %d rows\n", table->numberOfRowsInSection(0));
            for (auto *alert : platform::ui::AlertView::visibleAlerts())
                std::fprintf(stderr, "alert %s: %s\n", qPrintable(alert->title()), qPrintable(alert->message()));
        }
        if (answered) {
            settle();
            QPainter painter(&frame);
            table->render(&painter);
            painter.end();
            shown = ListFrame{timer.nsecsElapsed(), table->numberOfRowsInSection(0), table->numberOfRowsInSection(1)};
        }
    }
    g_service->releaseHeld();
    spinUntil([] { return WaitView::waitCount() == 0; }, 5'000);
    window.hide();
    window.setRootViewController(nullptr);
    navigation.reset();
    menu.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

// The same records sorted alone: the contacts by first then last name, the
// members by display name.
[[gnu::noinline]] qint64 sortRecordsAlone()
{
    KovaFollowInviteViewController::Contacts contacts;
    contacts.reserve(g_contacts.size());
    for (const auto &contact : g_contacts)
        contacts << std::make_shared<CommunityContact>(
            CommunityContact{contact.firstName, contact.lastName, contact.emails});
    QStringList names = g_memberNames;

    QElapsedTimer timer;
    timer.start();
    std::stable_sort(contacts.begin(), contacts.end(), [](const auto &a, const auto &b) {
        const int first = a->firstName.compare(b->firstName, Qt::CaseInsensitive);
        return first != 0 ? first < 0 : a->lastName.compare(b->lastName, Qt::CaseInsensitive) < 0;
    });
    std::stable_sort(names.begin(), names.end());
    const qint64 elapsed = timer.nsecsElapsed();
    benchmark::DoNotOptimize(contacts.constData());
    benchmark::DoNotOptimize(names.constData());
    return elapsed;
}

void BM_ContactsMatching(benchmark::State &state)
{
    double listNs = 0;
    double sortNs = 0;
    ListFrame last;
    for (auto _ : state) {
        const auto shown = showMatchedContacts();
        if (!shown) {
            state.SkipWithError("the contacts list did not show the service's answer");
            return;
        }
        if (shown->followRows != kMembers) {
            std::fprintf(stderr, "follow rows %d, invite rows %d\n", shown->followRows, shown->inviteRows);
            state.SkipWithError("the list does not hold every matched member");
            return;
        }
        last = *shown;
        listNs += double(shown->nanoseconds);
        sortNs += double(sortRecordsAlone());
        state.SetIterationTime(double(shown->nanoseconds) / 1e9);
    }
    const double n = double(state.iterations());
    state.counters["list_ms"] = listNs / n / 1e6;
    state.counters["sort_ms"] = sortNs / n / 1e6;
    state.counters["follow_rows"] = last.followRows;
    state.counters["invite_rows"] = last.inviteRows;
    state.counters["ratio"] = sortNs > 0 ? listNs / sortNs : 0;
}

BENCHMARK(BM_ContactsMatching)->UseManualTime()->Iterations(kova::bench::iterations(5))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::WidgetBenchApplication app(argc, argv);
    if (!app.isValid())
        return 2;

    kova::test::LocalService service;
    g_service = &service;
    kova::test::CommunityEndpoints community;
    community.setUserForAuthorization(
        [](const QString &authorization) -> std::optional<qint64> {
            if (authorization.isEmpty())
                return std::nullopt;
            return kova::test::CommunityEndpoints::kDefaultUserId;
        });
    for (int i = 0; i < kMembers; ++i) {
        kova::test::CommunityEndpoints::Member member;
        member.id = 5000 + i;
        member.displayName = QStringLiteral("%1 %2").arg(kFirstNames.at((i * 5) % kFirstNames.size()),
                                                         kLastNames.at(i % kLastNames.size()));
        member.isPublic = i % 3 != 0;
        member.email = memberEmail(i);
        community.addMember(member);
        g_memberNames << member.displayName;
    }
    service.setHandler([&community](const kova::test::RecordedRequest &request) {
        auto answer = community.answer(request);
        if (!answer)
            return kova::test::ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
        answer->hold = request.path == kContactsPath;
        if (request.path == kContactsPath)
            g_answerReady = true;
        return *answer;
    });
    platform::TlsTrust::setAdditionalCaCertificates(QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
    AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
    // The app's login manager makes itself the provider when first used;
    // made first, it is replaced by the bench's signed-in one for good.
    LoginManager::sharedInstance();
    AuthorizationProvider::setCurrent(std::make_shared<BenchContactsAuthorization>());
    AppNetworkSetup::setupNetworkSetting();

    makeContacts();
    platform::contacts::AddressBook::setBackendForTesting(std::make_shared<BenchAddressBook>());
    platform::UserDefaults::standard().setInteger(1, platform::contacts::AddressBook::kAccessPreferenceKey);

    const int result = kova::bench::runBenchmarks(argc, argv);
    platform::contacts::AddressBook::setBackendForTesting(nullptr);
    AuthorizationProvider::setCurrent(nullptr);
    g_service = nullptr;
    return result;
}
