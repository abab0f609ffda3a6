#include "tests/app/history/logtab/LogTabTestSupport.h"

#include "app/history/logtab/KovaPlotView.h"
#include "platform/tables/ScrollView.h"
#include "platform/views/PageControl.h"
#include "tests/support/ColorNear.h"

#include <QDir>

namespace kova::test {
namespace {

// The Log tab with a few days done, the header on each of its three pages.
TEST_F(LogTabTest, ScreenshotsOfTheLogTabOnEachHeaderPage)
{
    for (qint32 index : {0, 1, 2, 3, 4}) {
        auto log = makeLog(index, index * 100);
        log->setDistance(1.5f + index * 0.4f);
        log->setPace(720 - index * 20);
    }
    makeLog(4, 600);
    makeLog(27, 700);
    m_logs->saveContext();
    openShell();
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QString dir = QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));

    const QStringList names = {"logtab-overview.png", "logtab-distance-chart.png", "logtab-pace-chart.png"};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        tab()->headView()->scrollView()->setContentOffset(QPointF(320 * page, 0));
        QCoreApplication::processEvents();
        EXPECT_EQ(tab()->headView()->pageControl()->currentPage(), page);
        const QImage shot = shell->window().grab().toImage();
        ASSERT_TRUE(shot.save(dir + "/" + names[page]));
        const int scale = int(shot.devicePixelRatio());
        const auto at = [&](int x, int y) { return shot.pixelColor(x * scale, y * scale); };

        // The first day's card (section 0, row 0) is white, inside the table
        // inset 15 points from each side and below the 210-point header.
        const QRectF card = table()->rectForRowAtIndexPath({0, 0});
        const QPoint cardCentre = table()->mapTo(&shell->window(), QPoint(int(card.center().x()),
                                                                          int(card.center().y() - table()->contentOffset().y())));
        EXPECT_TRUE(colorNear(at(cardCentre.x(), cardCentre.y()), Qt::white, 3)) << "day card";
        EXPECT_GE(cardCentre.y(), 40 + 210);
        EXPECT_FALSE(colorNear(at(7, cardCentre.y()), Qt::white, 30)) << "left inset";
        // The current page's dot is white.
        auto *dots = tab()->headView()->pageControl();
        const QPoint dot = dots->mapTo(&shell->window(), dots->dotCentre(page).toPoint());
        EXPECT_TRUE(colorNear(at(dot.x(), dot.y()), Qt::white, 10)) << "current dot";
    }
    Q_UNUSED(trainer);
}

} // namespace
} // namespace kova::test
