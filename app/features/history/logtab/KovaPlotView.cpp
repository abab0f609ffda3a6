/*
 * Charts one value per plan day as bars. drawPlot() reads the unit, configurePlotByWorkout() turns
 * the runs into bar values and the top of the value axis, and configureGraph() passes both to the
 * chart with the trainer's colours. The 5K line is an ordinary widget beside the chart, so it must
 * be placed again after a change of range or size, by asking the chart where it draws that value.
 * Values have to be computed before configureGraph() runs, since it reads only the stored results.
 */
#include "app/features/history/logtab/KovaPlotView.h"

#include "app/base/foundation/ReadableColor.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/views/FontMetrics.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QLabel>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Nine weeks of three days; the loop over the days adds a gap after every third one.
constexpr int kPlanDays = 27;
// 5 / 1.609344, the same mile length the distances are converted with, so line and bars agree in
// both units.
constexpr double kFiveKmInMiles = 3.106855950405314;
// A bar of position i stands at i + 1 with an offset of -0.25 bar units:
// its centre is i + 0.75, so the axis starts 0.75 before bar 0's centre.
constexpr double kBarCentreOffset = 0.75;
// A share of the space of one position: the bar fills 40% of it and the rest stays empty.
constexpr double kBarWidth = 0.4;

QColor white(int alpha = 255)
{
    return QColor(255, 255, 255, alpha);
}

void paintLabel(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A plain child widget does not paint its palette's window colour by itself; without the auto-fill
// flag the colour would be set but not seen.
void paintBackground(QWidget *view, const QColor &color)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}

// The step of the value labels: whole numbers, at most seven labels.
double labelStep(double top)
{
    // The first step that fits at most six times wins. A top of 6 gives step 1 and labels 0 to 6;
    // a top of 13 fails with 2 (6.5 steps) and takes 5, giving 0, 5 and 10.
    for (double step : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0}) {
        if (top / step <= 6)
            return step;
    }
    return 1000.0;
}

// Looked up again at each redraw, so a change of trainer shows at the next drawPlot(). The result
// may be null, and configureGraph() has fallback colours for that.
TrainerManager::TrainerPtr trainer()
{
    return TrainerManager::sharedManager().currentTrainer();
}

} // namespace

KovaPlotView::KovaPlotView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    const int width = frame.width();

    // The reference line is made first, so every other view is drawn over it.
    m_fiveKline = new QWidget(this);
    m_fiveKline->hide();
    m_fiveKmarker = new QLabel(this);
    m_fiveKmarker->setTextFormat(Qt::PlainText);
    m_fiveKmarker->setFont(platform::ui::BundledFont::systemFont(12, QFont::DemiBold));
    m_fiveKmarker->setAlignment(Qt::AlignCenter);
    m_fiveKmarker->hide();

    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(platform::ui::BundledFont::systemFont(14));
    paintLabel(m_titleLabel, white());
    m_titleLabel->setGeometry(0, 0, width, 16);

    m_graph = new QChart();
    m_graph->legend()->hide();
    m_graph->setBackgroundVisible(false);
    m_graph->setPlotAreaBackgroundVisible(false);
    m_graph->setMargins(QMargins());
    m_graph->setBackgroundRoundness(0);
    m_graph->setAnimationOptions(QChart::NoAnimation);

    m_hostView = new QChartView(m_graph, this);
    m_hostView->setRubberBand(QChartView::NoRubberBand);
    m_hostView->setFrameShape(QFrame::NoFrame);
    m_hostView->setStyleSheet(QStringLiteral("background: transparent"));
    m_hostView->setBackgroundBrush(Qt::NoBrush);
    m_hostView->setRenderHint(QPainter::Antialiasing);
    m_hostView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hostView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chart is for display only; mouse input passes through it to whatever lies beneath.
    m_hostView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_unitLabel = new QLabel(this);
    m_unitLabel->setTextFormat(Qt::PlainText);
    // Semi-bold: the small unit's strokes come out in full white, which
    // reads over the lightest art under its scrim.
    m_unitLabel->setFont(platform::ui::BundledFont::systemFont(12, QFont::DemiBold));
    paintLabel(m_unitLabel, white());
    m_unitLabel->setGeometry(37, 10, width, 13);

    // The set belongs to the series, the series and axes to the chart, and the chart to its view,
    // so the raw pointers kept here are never deleted by hand.
    m_bars = new QBarSet(QString());
    m_bars->setPen(Qt::NoPen);
    m_dataPlot = new QBarSeries();
    m_dataPlot->setBarWidth(kBarWidth);
    m_dataPlot->append(m_bars);
    m_graph->addSeries(m_dataPlot);

    // Divided by the screen scale to keep the grid lines thin on dense screens: 1 at scale 2,
    // about 0.67 at scale 3.
    const double grid = 2.0 / ImageGlobal::screenScale();
    m_xAxis = new QCategoryAxis();
    // The label stands at the value given to append() instead of in the middle of its category, so
    // configureGraph() can choose the exact position of each week name.
    m_xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_xAxis->setLineVisible(false);
    m_xAxis->setGridLineVisible(false);
    m_xAxis->setMinorGridLineVisible(false);
    m_xAxis->setLabelsFont(axisTitleFont());
    m_xAxis->setLabelsColor(white());
    m_xAxis->setTruncateLabels(false);
    m_yAxis = new QValueAxis();
    // No decimals are lost here, because labelStep() returns whole steps only.
    m_yAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_yAxis->setLabelsFont(axisTitleFont());
    m_yAxis->setLabelsColor(white());
    m_yAxis->setTitleFont(axisTitleFont());
    m_yAxis->setTitleBrush(white());
    m_yAxis->setLineVisible(false);
    m_yAxis->setMinorTickCount(0);
    m_yAxis->setGridLinePen(QPen(white(51), grid));
    // Ticks are counted from the anchor 0 in steps of the tick interval, so the labels are round
    // multiples. The top of the axis has a label only when it is such a multiple.
    m_yAxis->setTickType(QValueAxis::TicksDynamic);
    m_yAxis->setTickAnchor(0);
    m_yAxis->setTruncateLabels(false);
    m_graph->addAxis(m_xAxis, Qt::AlignBottom);
    m_graph->addAxis(m_yAxis, Qt::AlignLeft);
    // A series can be attached only to an axis of the same chart, so this has to follow
    // addSeries() and both addAxis() calls.
    m_dataPlot->attachAxis(m_xAxis);
    m_dataPlot->attachAxis(m_yAxis);

    m_dayLogSource = [](quint32 day) {
        return DBDataHelperManager::sharedManager().lastCompletedUserWorkoutLogWithIndex(day);
    };
    // A widget that is not shown yet gets its resize event later, so the first layout is done
    // here, after all the children it moves have been created.
    layoutHost();
}

KovaPlotView::~KovaPlotView() = default;

void KovaPlotView::setDayLogSource(DayLogSource source)
{
    // Takes effect at the next redraw. An empty function is allowed and charts every day as a day
    // without a run.
    m_dayLogSource = std::move(source);
}

QFont KovaPlotView::axisTitleFont()
{
    return platform::ui::BundledFont::systemFont(12, QFont::Medium);
}

void KovaPlotView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutHost();
}

void KovaPlotView::layoutHost()
{
    // The title's bottom() is its last pixel row, so with a height of 16 the chart starts at y 16.
    const int top = m_titleLabel->geometry().bottom() + 1;
    m_hostView->setGeometry(0, top, width(), std::max(0, height() - top));
    m_graph->resize(m_hostView->size());
    m_graph->setPlotArea(QRectF(kPlotLeft, kPlotTop, std::max(0, m_hostView->width() - kPlotLeft - kPlotRight),
                                std::max(0, m_hostView->height() - kPlotTop - kPlotBottom)));
    m_fiveKline->setGeometry(60, m_fiveKline->y(), std::max(0, width() - 105),
                             int(std::lround(4.0 / ImageGlobal::screenScale())));
    // isHidden() is true only when the line itself was hidden. isVisible() would also be false
    // while a parent is not shown, and the line would then miss this placement.
    if (!m_fiveKline->isHidden())
        placeFiveKLine();
}

void KovaPlotView::drawPlot()
{
    // Read once per redraw, so that the bars, the unit label and the 5K line cannot end up in
    // different units.
    m_metric = UserDefaultsExtension::isUseMeters();
    configurePlotByWorkout();
    configureGraph();
}

void KovaPlotView::configurePlotByWorkout()
{
    m_plotArray.clear();
    m_maxValue = 0;
    const bool metric = m_metric;
    const bool distance = m_plotType == kPlotTypeDistance;
    if (distance)
        m_titleForYAxis = metric ? QStringLiteral("km") : QStringLiteral("mi");
    else
        m_titleForYAxis = metric ? QStringLiteral("min/km") : QStringLiteral("min/mile");

    for (quint32 day = 0; day < kPlanDays; ++day) {
        // A missing source and a day without a run both leave a null log, which becomes a bar of
        // height 0. The day keeps its position, so later days do not move up.
        const LogPtr log = m_dayLogSource ? m_dayLogSource(day) : nullptr;
        if (distance) {
            const double miles = log ? double(log->distance()) : 0.0;
            const double value = metric ? miles * 1.609344 : miles;
            m_plotArray.append(value);
            m_maxValue = std::max(m_maxValue, value);
        } else {
            const double pace = log ? double(log->pace()) : 0.0;
            // Pace is held in seconds per mile. 96.56064 is 60 times 1.609344, so 600 gives 10
            // min/mile or about 6.21 min/km.
            const double value = metric ? pace / 96.56064 : pace / 60.0;
            // Paces of an hour or more per mile, and those of practically zero, keep their place
            // with an empty bar. The slow ones are left out of the maximum too, or one of them
            // would flatten all the other bars.
            const bool plotted = pace < 3600 && pace >= 0.005;
            m_plotArray.append(plotted ? value : 0.0);
            if (pace < 3600 && value > m_maxValue)
                m_maxValue = value;
        }
        // Follows days 2, 5 and so on up to 26, so day d lands at position d + d / 3: day 4 is bar
        // 5. The last gap makes 36 positions in all.
        if (day % 3 == 2)
            m_plotArray.append(0.0); // the week gap
    }

    if (distance) {
        // At least half a unit of room above the longest run: 5.0 gives 6. Without runs the axis
        // still reaches 5, which keeps the 5K line inside the range in km as well as in miles.
        m_maxValue = std::max(std::ceil(m_maxValue + 0.5), 5.0);
    } else {
        if (m_maxValue <= 1)
            m_maxValue = 5;
        // Leaves about a quarter of the height free above the slowest pace: 10 gives ceil(10.5 * 4
        // / 3) = 14. Without a usable pace the 5 set above leads to 8.
        m_maxValue = std::min(std::ceil((m_maxValue + 0.5) * 4.0 / 3.0), 3600.0);
    }
}

void KovaPlotView::configureGraph()
{
    const auto current = trainer();
    const QColor lineColor = current ? current->colorForTheLineOfReference() : white();
    const QColor barColor = current ? current->highlightColor() : white();
    paintBackground(m_fiveKline, lineColor);
    paintLabel(m_fiveKmarker, lineColor);
    // The line's colour does not read on the trainer's art: the marker sits
    // on a tag of the trainer's dark bar colour, in a tone where it reads.
    const QColor tag = current ? current->tabBarColor() : QColor(Qt::black);
    paintBackground(m_fiveKmarker, ReadableColor::darkenedToRead(tag, lineColor));
    m_bars->setColor(barColor);
    m_bars->setBorderColor(Qt::transparent);

    m_titleLabel->setText(m_plotType == kPlotTypeDistance ? QStringLiteral("Distance") : QStringLiteral("Pace"));
    m_unitLabel->setText(m_titleForYAxis);

    // Ranges: positions 0 to 36 along, 0 to maxValue up.
    m_xAxis->setRange(-kBarCentreOffset, m_plotArray.size() - kBarCentreOffset);
    // Labels must be unique within a category axis, so the old ones go before the same names are
    // appended again. The loop runs over a copy of the list, which allows removing inside it.
    for (const QString &label : m_xAxis->categoriesLabels())
        m_xAxis->remove(label);
    m_xAxis->setStartValue(-kBarCentreOffset);
    // Values must rise from one append to the next. Week 1 stands at 1.25 and week 9 at 33.25,
    // four positions apart from week to week.
    for (int week = 1; week <= int(m_plotArray.size() / 4); ++week)
        m_xAxis->append(QStringLiteral("w%1").arg(week), 4.0 * (week - 1) + 2 - kBarCentreOffset);
    m_yAxis->setRange(0, m_maxValue);
    m_yAxis->setTickInterval(labelStep(std::floor(m_maxValue)));

    // The bars are reloaded in one go.
    QList<qreal> values;
    values.reserve(m_plotArray.size());
    for (double value : std::as_const(m_plotArray))
        values.append(value);
    m_bars->remove(0, m_bars->count());
    m_bars->append(values);
    // Axes and grid lines are placed by the chart's layout, which otherwise
    // waits for the event loop: a redraw is complete when it returns.
    if (QGraphicsLayout *layout = m_graph->layout())
        layout->activate();

    // Placed last, because the position follows from the axis range and plot area set before.
    if (m_plotType == kPlotTypeDistance) {
        m_fiveKmarker->setText(QStringLiteral("5K"));
        m_fiveKline->show();
        m_fiveKmarker->show();
        placeFiveKLine();
    } else {
        m_fiveKline->hide();
        m_fiveKmarker->hide();
    }
}

double KovaPlotView::fiveKValue() const
{
    return m_metric ? 5.0 : kFiveKmInMiles;
}

double KovaPlotView::yForValue(double value) const
{
    // The x of 0 is arbitrary, since only the height is used. The point goes from chart to scene
    // to viewport to this widget; mapFromScene() rounds it to whole pixels.
    const QPointF inChart = m_graph->mapToPosition(QPointF(0, value), m_dataPlot);
    const QPointF inView = m_hostView->mapFromScene(m_graph->mapToScene(inChart));
    return m_hostView->viewport()->mapTo(this, inView).y();
}

void KovaPlotView::placeFiveKLine()
{
    const double centreY = yForValue(fiveKValue());
    const auto centre = [centreY](QWidget *view) {
        // Centres on the value instead of hanging from it: with the value at y 100 the 20 high
        // marker starts at y 90.
        view->move(view->x(), int(std::lround(centreY - view->height() / 2.0)));
    };
    m_fiveKline->setGeometry(60, 0, std::max(0, width() - 105), m_fiveKline->height());
    centre(m_fiveKline);
    // At a width of 320 the line covers x 60 to 274, and the marker starts at 278.5 rounded up,
    // 279.
    const int markerX = int(std::lround(m_fiveKline->geometry().right() + 1 + 3.5));
    // The tag fits the text instead of running off the view's edge.
    const int tagWidth = QFontMetrics(m_fiveKmarker->font()).horizontalAdvance(m_fiveKmarker->text()) + 6;
    m_fiveKmarker->setGeometry(markerX, 0, std::min(60, tagWidth), 20);
    centre(m_fiveKmarker);
}
