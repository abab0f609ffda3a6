// What scrolling a community feed costs over a plain list of the same texts.
//
// 1,000 mixed posts (workout, image, badge, workout-complete and a kind
// without a cell of its own, every fifth with high fives and comments) whose
// avatars and pictures are already in the image cache. Each iteration:
//  - the feed: the posts in a table of the post cells (automatic heights)
//    on a community base screen in a navigation controller in a 320 x 568
//    window, scrolled from the top to the end a screen at a time, each
//    screen painted offscreen into an image;
//  - the plain list: a QListView of one text per post (name and message) of
//    the same size, scrolled and painted the same way.
// The reported time is the feed's; the counter "ratio" is feed time over
// list time, measured in the same run so the machine's speed cancels out.

#include "app/services/community/FeedPostData.h"
#include "app/services/community/KovaAuthor.h"
#include "app/services/community/KovaWorkoutSummary.h"
#include "app/features/community/screens/KovaCommunityBaseViewController.h"
#include "app/features/community/screens/PostCell.h"
#include "platform/codec/Json.h"
#include "platform/network/TlsTrust.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/views/RemoteImageLoader.h"
#include "tests/service/LocalService.h"

#include "bench/WidgetBenchSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSslCertificate>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

namespace {

// The feed counts as scrolled to its end only when row kPosts - 1 is in sight, so makePosts() has
// to put exactly this many posts into g_posts.
constexpr int kPosts = 1000;
constexpr int kAvatars = 25;
constexpr int kPictures = 20; // 600 x 400: all of them fit the loader's cache

// Borrowed from the service that main() owns. It has to be set before makePosts() runs, because
// the picture addresses in the posts are built from its base URL.
kova::test::LocalService *g_service = nullptr;
// Filled once, before the benchmark runs. Each feed screen takes the same shared posts, so reading
// them is no part of the measured time.
QList<std::shared_ptr<FeedPostData>> g_posts;
QStringList g_texts;

// The path has to match the key under which main() stores the picture. A mismatch is answered with
// 404, and warmPictureCache() then stops the run.
QString avatarUrl(int i)
{
    return g_service->baseUrl() + QStringLiteral("/pictures/avatar/%1.png").arg(i);
}
QString pictureUrl(int i)
{
    return g_service->baseUrl() + QStringLiteral("/pictures/post/%1.png").arg(i);
}

// The seed picks the hue in steps of 37 degrees: seed 119 gives 4403 % 360 = 83. As 37 and 360
// share no factor, the seeds main() uses, 0 to 24 and 100 to 119, all give different colours.
QByteArray pngOf(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 160, 200));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The posts as the service sends them, read by the app's reader.
bool makePosts()
{
    const QStringList kinds{FeedPostData::kEnduranceWorkout, FeedPostData::kImageAndLink, FeedPostData::kBadge,
                            FeedPostData::kWorkoutComplete, QStringLiteral("STATUS")};
    // There are five kinds, so post 7 has kind 2, a badge. High fives and comments go by i % 5 ==
    // 0 as well and so land on the workout posts. Changing the length of the list changes that
    // pairing.
    for (int i = 0; i < kPosts; ++i) {
        const QString kind = kinds.at(i % kinds.size());
        const QString name = QStringLiteral("Runner %1").arg(i % 97);
        // Every third post has the short text and the others the long one, so row heights differ
        // within a kind too. Post 10 reads "Week 2", from 10 % 9 + 1.
        const QString message = i % 3 == 0 ? QStringLiteral("Short run today, legs felt good.")
                                           : QStringLiteral("Week %1 done! Hills at the end of the park loop, then "
                                                            "an easy cool-down along the river with the group.")
                                                 .arg(i % 9 + 1);
        QVariantMap post{{QStringLiteral("postId"), 1001 + i},
                         {QStringLiteral("postType"), kind},
                         {QStringLiteral("message"), message},
                         {QStringLiteral("createdDate"), QStringLiteral("2026-12-01T12:00:00.000+0000")},
                         {QStringLiteral("canIHighFive"), i % 2 == 0},
                         {QStringLiteral("author"),
                          QVariantMap{{QStringLiteral("mobilePersonId"), 100 + i % 97},
                                      {QStringLiteral("displayName"), name},
                                      {QStringLiteral("pictureUrl"), avatarUrl(i % kAvatars)}}}};
        const bool busy = i % 5 == 0;
        QVariantList highFives;
        QVariantList comments;
        if (busy) {
            for (int h = 0; h < 3; ++h)
                highFives << QVariantMap{{QStringLiteral("userId"), 300 + h},
                                         {QStringLiteral("displayName"), QStringLiteral("Friend %1").arg(h)}};
            for (int c = 0; c < 2; ++c)
                comments << QVariantMap{{QStringLiteral("userId"), 400 + c},
                                        {QStringLiteral("displayName"), QStringLiteral("Coach %1").arg(c)},
                                        {QStringLiteral("message"), QStringLiteral("Nice work, keep going!")},
                                        {QStringLiteral("createdDate"),
                                         QStringLiteral("2026-12-01T12:30:00.000+0000")}};
        }
        // The totals come from the lists themselves, so they agree with what is attached: 3 and 2
        // for a busy post, 0 and 0 with empty lists for the others.
        post.insert(QStringLiteral("highFiveTotal"), highFives.size());
        post.insert(QStringLiteral("commentTotal"), comments.size());
        post.insert(QStringLiteral("highFives"), highFives);
        post.insert(QStringLiteral("comments"), comments);
        // A workout post carries a summary and no picture. "STATUS" gets neither, and the
        // remaining three kinds get a picture with a link.
        if (kind == FeedPostData::kEnduranceWorkout) {
            post.insert(QStringLiteral("workoutSummary"),
                        QVariantMap{{QStringLiteral("distance"), 5000 + i},
                                    {QStringLiteral("duration"), 1'800'000 + i * 1000},
                                    {QStringLiteral("pace"), 0.36},
                                    {QStringLiteral("workoutId"), 7000 + i},
                                    {QStringLiteral("workoutName"), QStringLiteral("Week 3 Day 2")}});
        } else if (kind != QStringLiteral("STATUS")) {
            post.insert(QStringLiteral("imageAndLink"),
                        QVariantMap{{QStringLiteral("imageUrl"), pictureUrl(i % kPictures)},
                                    {QStringLiteral("targetUrl"), QStringLiteral("https://example.com/")}});
        }
        platform::Error error;
        // One post that cannot be read ends the whole setup, as a shorter feed would never reach
        // the row at which scrollFeed() stops.
        auto read = FeedPostData::fromDictionary(post, &error);
        if (!read) {
            std::fprintf(stderr, "post %d does not read: %s\n", i, qPrintable(error.description));
            return false;
        }
        g_posts << read;
        // Appended together with the post, so the plain list has the same number of rows as the
        // feed, in the same order.
        g_texts << name + QLatin1Char(' ') + message;
    }
    return true;
}

// Loads every picture once, so the feed finds them all in the cache.
bool warmPictureCache()
{
    QStringList urls;
    for (int i = 0; i < kAvatars; ++i)
        urls << avatarUrl(i);
    for (int i = 0; i < kPictures; ++i)
        urls << pictureUrl(i);
    // Starts at the full count before the first load, so the count stays right even if a callback
    // runs while later loads are still being started.
    int pending = int(urls.size());
    bool failed = false;
    for (const QString &url : urls) {
        platform::ui::RemoteImageLoader::shared().load(
            QUrl(url), [&](const platform::ui::Image &image, const std::optional<platform::Error> &error) {
                failed = failed || error || image.isNull();
                --pending;
            });
    }
    QElapsedTimer guard;
    guard.start();
    // Event processing lets the network replies arrive. The 30-second limit turns a picture that
    // never answers into a failed setup instead of a hang.
    while (pending > 0 && guard.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (pending > 0 || failed) {
        std::fprintf(stderr, "the pictures did not load\n");
        return false;
    }
    // A picture that loaded may have been pushed out by later ones. Checking after all the loads
    // shows that the whole set fits at once; otherwise the timed scrolling would include fetching
    // and decoding.
    for (const QString &url : urls) {
        if (platform::ui::RemoteImageLoader::shared().cachedImage(QUrl(url)).isNull()) {
            std::fprintf(stderr, "%s is not in the cache\n", qPrintable(url));
            return false;
        }
    }
    return true;
}

// A feed page as the app's feeds show posts: post cells in a plain table.
class BenchFeedScreen : public KovaCommunityBaseViewController,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate
{
public:
    // The table holds plain pointers to this object as data source and delegate. They are cleared
    // here because the base class destructor runs after this part of the object is gone. The check
    // covers a screen whose view never loaded and so has no table.
    ~BenchFeedScreen() override
    {
        if (baseTableView()) {
            baseTableView()->setDataSource(nullptr);
            baseTableView()->setDelegate(nullptr);
        }
    }
    int numberOfRowsInSection(platform::ui::TableView *, int) override { return int(dataArray().size()); }
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *table,
                                                       const platform::ui::IndexPath &indexPath) override
    {
        // The identifier depends on the kind of post, and the cast relies on registerCells()
        // having registered post cells under each of them. A reused cell may still show another
        // row, so the post is set on every call.
        const auto post = postAtRow(indexPath.row);
        auto *cell = static_cast<PostCell *>(table->dequeueReusableCell(
            PostCell::reuseIdentifierOrBaseForPostType(post ? post->postType : QString()), indexPath));
        cell->setFeedController(this);
        cell->setFeedPost(post);
        return cell;
    }

protected:
    void viewDidLoad() override
    {
        KovaCommunityBaseViewController::viewDidLoad();
        auto *table = new platform::ui::TableView(platform::ui::TableViewStyle::Plain, view());
        table->setBackgroundColor(QColor(236, 238, 241));
        table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
        table->setRowHeight(platform::ui::AutomaticDimension);
        // Only a starting guess for rows not yet measured. The content height can change as real
        // heights replace it, which is why scrollFeed() reads it again at each step.
        table->setEstimatedRowHeight(400);
        PostCell::registerCells(table);
        setBaseTableView(table);
        // The posts are in place before the data source is set, so the first row count the table
        // asks for is already the full one.
        for (const auto &post : g_posts)
            dataArray() << post;
        table->setDataSource(this);
        table->setDelegate(this);
    }
    void viewDidLayoutSubviews() override
    {
        KovaCommunityBaseViewController::viewDidLayoutSubviews();
        baseTableView()->setGeometry(view()->rect());
    }
};

// Handling one event can post another, such as a layout followed by a repaint, so one pass may not
// be enough. Both timed loops call this once per screen, and its cost counts on both sides.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Nanoseconds to scroll the feed from top to end, a screen at a time, each
// screen painted; nullopt when the feed did not reach its last post.
[[gnu::noinline]] std::optional<qint64> scrollFeed(int *screens, int *cells)
{
    // Screen, navigation controller and window are new for each call, so no cells carry over from
    // an earlier iteration. They are built and first laid out before the timer starts.
    auto screen = std::make_shared<BenchFeedScreen>();
    auto navigation = std::make_shared<platform::ui::NavigationController>(screen);
    navigation->navigationBar()->setTranslucent(false);
    platform::ui::Window window;
    window.resize(platform::ui::Window::designSize());
    window.setRootViewController(navigation);
    window.show();
    settle();
    auto *table = screen->baseTableView();
    // Twice the size with a pixel ratio of 2: painting keeps the table's own coordinates, and a
    // width of 320 fills 640 pixels. The plain list is painted at the same density.
    QImage frame(table->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);

    QElapsedTimer timer;
    timer.start();
    double y = 0;
    bool reachedEnd = false;
    *screens = 0;
    // The bound ends the loop if the offset stops advancing. The result is then nullopt, not a
    // time for a partial scroll.
    for (int guard = 0; guard < 100'000; ++guard) {
        table->setContentOffset(QPointF(0, y));
        settle();
        QPainter painter(&frame);
        table->render(&painter);
        painter.end();
        ++*screens;
        const auto rows = table->indexPathsForVisibleRows();
        // Seeing the last row is not enough, as only its top may be in sight; the bottom of the
        // content must be reached too. The 1 allows for fractional heights: with a height of 500
        // and content of 10,000, an offset of 9,499 ends the loop.
        if (!rows.isEmpty() && rows.last().row == kPosts - 1
            && table->contentOffset().y() + table->height() >= table->contentSize().height() - 1) {
            reachedEnd = true;
            break;
        }
        // Steps from the offset the table really has, not from the one requested, so a correction
        // made while settling neither skips nor repeats content.
        y = table->contentOffset().y() + table->height();
    }
    // Read before the cells are counted and the window is taken down, so neither is timed.
    const qint64 elapsed = timer.nsecsElapsed();
    // Post cells the table holds at the end, in sight or waiting for reuse:
    // a table that reuses its cells holds a few screens' worth.
    *cells = int(table->findChildren<platform::ui::TableViewCell *>().size());
    window.hide();
    window.setRootViewController(nullptr);
    navigation.reset();
    screen.reset();
    // processEvents() leaves deferred deletions waiting, so they are sent here. Otherwise objects
    // from each iteration would pile up and weigh on the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!reachedEnd)
        return std::nullopt;
    return elapsed;
}

// The same texts in a plain QListView of the table's size, scrolled and
// painted the same way.
[[gnu::noinline]] std::optional<qint64> scrollPlainList(QSize size)
{
    QStringListModel model(g_texts);
    QListView list;
    list.setModel(&model);
    list.setWordWrap(true);
    list.setUniformItemSizes(false);
    // Makes the scroll bar count pixels, so adding the viewport height moves by one screen.
    // Counted in items, the same step would skip most rows.
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.resize(size);
    list.show();
    settle();
    QImage frame(size * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);

    QElapsedTimer timer;
    timer.start();
    QScrollBar *bar = list.verticalScrollBar();
    bool reachedEnd = false;
    for (int guard = 0; guard < 100'000; ++guard) {
        settle();
        QPainter painter(&frame);
        list.render(&painter);
        painter.end();
        // Checked after painting, so the last screen is included. setValue() stops at the maximum:
        // with a maximum of 1,200 and a viewport of 500, the frames are at 0, 500, 1,000 and
        // 1,200.
        if (bar->value() >= bar->maximum()) {
            reachedEnd = true;
            break;
        }
        bar->setValue(bar->value() + list.viewport()->height());
    }
    const qint64 elapsed = timer.nsecsElapsed();
    // A list without laid-out rows has nothing to scroll and would pass as finished after one
    // frame. Finding an item near the bottom edge rules that out.
    if (!reachedEnd || list.indexAt(QPoint(5, list.viewport()->height() - 2)).row() < 0)
        return std::nullopt;
    return elapsed;
}

// Times are summed over the iterations and averaged at the end, while "screens" and "cells" are
// overwritten and report the last iteration only.
void BM_CommunityFeedScroll(benchmark::State &state)
{
    double feedNs = 0;
    double listNs = 0;
    int screens = 0;
    int cells = 0;
    for (auto _ : state) {
        const auto feed = scrollFeed(&screens, &cells);
        // The height without the navigation bar is what the feed's table is left with under its
        // opaque bar, so both sides paint areas of the same size.
        const auto plain = scrollPlainList(QSize(320, 568 - platform::ui::NavigationBar::kHeight));
        if (!feed || !plain) {
            state.SkipWithError(!feed ? "the feed did not reach its end" : "the plain list did not reach its end");
            return;
        }
        feedNs += double(*feed);
        listNs += double(*plain);
        // The library expects seconds. With manual time this value is what gets reported, so the
        // plain list's share of the loop stays out of it.
        state.SetIterationTime(double(*feed) / 1e9);
    }
    const double n = double(state.iterations());
    state.counters["feed_ms"] = feedNs / n / 1e6;
    state.counters["list_ms"] = listNs / n / 1e6;
    state.counters["screens"] = screens;
    state.counters["cells"] = cells;
    state.counters["ratio"] = listNs > 0 ? feedNs / listNs : 0;
}

BENCHMARK(BM_CommunityFeedScroll)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::WidgetBenchApplication app(argc, argv);
    if (!app.isValid())
        return 2;

    kova::test::LocalService service;
    g_service = &service;
    QHash<QString, QByteArray> pictures;
    for (int i = 0; i < kAvatars; ++i)
        pictures.insert(QStringLiteral("/pictures/avatar/%1.png").arg(i), pngOf(80, 80, i));
    for (int i = 0; i < kPictures; ++i)
        pictures.insert(QStringLiteral("/pictures/post/%1.png").arg(i), pngOf(600, 400, 100 + i));
    // The handler keeps its own copy of the finished pictures, so answering a request takes a
    // lookup and no drawing.
    service.setHandler([pictures](const kova::test::RecordedRequest &request) {
        if (const auto found = pictures.constFind(request.path); found != pictures.constEnd())
            return kova::test::ScriptedAnswer::text(*found, 200, QStringLiteral("image/png"));
        return kova::test::ScriptedAnswer::empty(404);
    });
    // Has to come before the first picture is loaded, since the service's certificate is signed by
    // its own authority and the connection would otherwise be refused.
    platform::TlsTrust::setAdditionalCaCertificates(QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));

    if (!makePosts() || !warmPictureCache())
        return 2;
    const int result = kova::bench::runBenchmarks(argc, argv);
    // Releases the posts while the application object still exists, not during the destruction of
    // globals after main() returns.
    g_posts.clear();
    g_service = nullptr;
    return result;
}
