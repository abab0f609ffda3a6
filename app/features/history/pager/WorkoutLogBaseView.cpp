/*
 * Builds and lays out one page of the log pager: distance, times and split figures, a badge for
 * best logs, and a bottom area with counts and the message. The constructor creates the views
 * once, and layoutPage places them from the page size, the figures' offset and the present bottom
 * height, so a change to either value shows only after layoutPage runs again. showStatisticInfo
 * then fills the labels from the texts of WorkoutLogStatistics and can be called again for another
 * log. Button taps go through small handlers to the stored actions, while the badge is handled
 * here with a timed pop-up.
 */
#include "app/features/history/pager/WorkoutLogBaseView.h"

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/WordBreakingLabel.h"

#include <QLabel>
#include <QResizeEvent>

using platform::ui::BundledFont;

namespace {

// Makes a label that never takes a tap itself, so one lying on a button leaves the tap to the
// button. The colour is set in the palette and again in the style sheet, in a form that keeps the
// alpha: the caption colour with alpha 210 becomes "#d2ffffff". The type parameter lets the
// message use a label class with its own line breaking.
template <typename Label = QLabel>
Label *makeLabel(QWidget *parent, const QFont &font, const QColor &color, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *label = new Label(parent);
    // Some of these texts are typed by the user; as plain text, a message such as "<b>5 km</b>"
    // shows as written instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Buttons restyle their children's palette; the style sheet holds.
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name(QColor::HexArgb)));
    return label;
}

const QColor kCaptionColor(255, 255, 255, 210); // dimmed, yet its small type reads on the art
constexpr qreal kMessageLineSpacing = 5;

} // namespace

WorkoutLogBaseView::WorkoutLogBaseView(QWidget *parent)
    : platform::ui::View(parent)
{
    build();
}

WorkoutLogBaseView::~WorkoutLogBaseView()
{
    // Stops a pop-up timer that is still pending, so it does not outlive the page.
    if (m_tintLabelHideTimer)
        m_tintLabelHideTimer->invalidate();
}

// Siblings created later lie on top of earlier ones, so the order here is also the stacking order:
// the statistics view at the back, then the figures, the bottom area and the pop-up. The views get
// no geometry here; that is left to layoutPage.
void WorkoutLogBaseView::build()
{
    m_statisticsView = new QWidget(this);

    m_paceDetailView = new QWidget(this);
    m_totalDistanceLabel = makeLabel(m_paceDetailView, BundledFont::boldSystemFont(44), Qt::white);
    m_distanceUnitLabel = makeLabel(m_paceDetailView, BundledFont::systemFont(16), Qt::white, Qt::AlignLeft | Qt::AlignBottom);
    m_editDistanceBtn = new platform::ui::Button(m_paceDetailView);
    m_editDistanceBtn->setAccessibleName(QStringLiteral("Edit distance"));
    // The connection goes to a handler and not to the stored action, so an action can be set or
    // replaced after the page is built. The other buttons do the same.
    connect(m_editDistanceBtn, &QAbstractButton::clicked, this, [this] { editDistanceBtnClicked(); });
    m_editDistanceImgView = new platform::ui::ImageView(m_editDistanceBtn);
    m_editDistanceImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    // Keeps the button, not the icon on it, the target of a tap.
    m_editDistanceImgView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_timeCaption = makeLabel(m_paceDetailView, BundledFont::systemFont(11), kCaptionColor);
    m_timeCaption->setText(QStringLiteral("TIME"));
    m_totaltimeLabel = makeLabel(m_paceDetailView, BundledFont::boldSystemFont(18), Qt::white);
    m_paceCaption = makeLabel(m_paceDetailView, BundledFont::systemFont(11), kCaptionColor);
    m_paceCaption->setText(QStringLiteral("AVG PACE"));
    m_avgPaceLabel = makeLabel(m_paceDetailView, BundledFont::boldSystemFont(18), Qt::white);
    m_avgPaceUnitLabel = makeLabel(m_paceDetailView, BundledFont::systemFont(11), kCaptionColor);
    m_caloriesCaption = makeLabel(m_paceDetailView, BundledFont::systemFont(11), kCaptionColor);
    m_caloriesCaption->setText(QStringLiteral("CALORIES"));
    m_caloriesLabel = makeLabel(m_paceDetailView, BundledFont::boldSystemFont(18), Qt::white);
    m_walkCaption = makeLabel(m_paceDetailView, BundledFont::systemFont(11), kCaptionColor, Qt::AlignLeft | Qt::AlignVCenter);
    m_walkCaption->setText(QStringLiteral("WALK"));
    m_walkDistanceLabel = makeLabel(m_paceDetailView, BundledFont::systemFont(13), Qt::white);
    m_walkPaceLabel = makeLabel(m_paceDetailView, BundledFont::systemFont(13), Qt::white);
    m_runCaption = makeLabel(m_paceDetailView, BundledFont::systemFont(11), kCaptionColor, Qt::AlignLeft | Qt::AlignVCenter);
    m_runCaption->setText(QStringLiteral("RUN"));
    m_runDistanceLabel = makeLabel(m_paceDetailView, BundledFont::systemFont(13), Qt::white);
    m_runPaceLabel = makeLabel(m_paceDetailView, BundledFont::systemFont(13), Qt::white);

    m_bestBadgeView = new platform::ui::View(m_paceDetailView);
    m_bestBadgeBtn = new platform::ui::Button(m_bestBadgeView);
    m_bestBadgeBtn->setAccessibleName(QStringLiteral("Best log"));
    connect(m_bestBadgeBtn, &QAbstractButton::clicked, this, [this] { bestBadgeClicked(); });
    // Stays hidden until showStatisticInfo is given a best log.
    m_bestBadgeView->hide();

    m_bottomView = new platform::ui::View(this);
    m_bottomView->setBackgroundColor(QColor(0, 0, 0, 60));
    m_likeBtn = new platform::ui::Button(m_bottomView);
    m_likeBtn->setAccessibleName(QStringLiteral("High fives"));
    connect(m_likeBtn, &QAbstractButton::clicked, this, [this] { likeBtnClicked(); });
    m_likeIcon = new platform::ui::ImageView(platform::ui::Image::named(QStringLiteral("icLike")), m_likeBtn);
    m_likeIcon->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_likeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_totalLikesNumLabel = makeLabel(m_likeBtn, BundledFont::systemFont(13), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    m_commentBtn = new platform::ui::Button(m_bottomView);
    m_commentBtn->setAccessibleName(QStringLiteral("Comments"));
    connect(m_commentBtn, &QAbstractButton::clicked, this, [this] { commentBtnClicked(); });
    m_commentIcon = new platform::ui::ImageView(platform::ui::Image::named(QStringLiteral("icNotification")), m_commentBtn);
    m_commentIcon->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_commentIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_totalCommentsNumLabel =
        makeLabel(m_commentBtn, BundledFont::systemFont(13), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    m_editMessageBtn = new platform::ui::Button(m_bottomView);
    m_editMessageBtn->setAccessibleName(QStringLiteral("Edit message"));
    connect(m_editMessageBtn, &QAbstractButton::clicked, this, [this] { editMessageBtnClicked(); });
    // Wrapped, a word longer than the line broken inside it, and cut with
    // "…" at the end of the last line the area holds.
    auto *message = makeLabel<platform::ui::WordBreakingLabel>(m_editMessageBtn, BundledFont::systemFont(12), Qt::white,
                                                               Qt::AlignLeft | Qt::AlignTop);
    // Extra space between wrapped lines only; the number of lines that fit follows from the label
    // height set in layoutPage.
    message->setLineSpacing(kMessageLineSpacing);
    message->setTruncatesTail(true);
    m_logMessageLabel = message;
    // The bottom area clips what does not fit its present height.
    m_bottomView->setAttribute(Qt::WA_NoSystemBackground, false);

    // Over everything, so the pop-up is never covered.
    m_bestTintView = new platform::ui::View(this);
    m_bestTintView->setBackgroundColor(QColor(0, 0, 0, 200));
    m_bestTintView->setCornerRadius(4);
    m_bestTintLabel = makeLabel(m_bestTintView, BundledFont::boldSystemFont(13), Qt::white);
    m_bestTintView->hide();
    // Comes last because the buttons it links must all exist. Null means that nothing stands above
    // the figures in the tab order.
    orderTabStops(nullptr);
}

void WorkoutLogBaseView::orderTabStops(QWidget *aboveTheFigures)
{
    // Reading order: what a page shows above the figures, then the best
    // log's trophy left of the distance's edit button on their line, then
    // the bottom area.
    QList<QWidget *> stops;
    if (aboveTheFigures)
        stops << aboveTheFigures;
    stops << m_bestBadgeBtn << m_editDistanceBtn << m_likeBtn << m_commentBtn << m_editMessageBtn;
    // setTabOrder links just two widgets by moving the second behind the first, so the chain is
    // built pair by pair from the front. Five stops need four calls, and six need five.
    for (qsizetype i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}

QRect WorkoutLogBaseView::mapAreaFrame() const
{
    // Shares kTopSpace and kMapHeight with layoutPage, so the figures keep starting below this
    // area when either changes. With a 10 pixel margin on both sides, a page 320 wide gives an
    // area 300 wide.
    return QRect(10, kTopSpace, width() - 20, kMapHeight);
}

void WorkoutLogBaseView::layoutPage()
{
    const int w = width();
    m_statisticsView->setGeometry(rect());
    // The figures start 6 below the map area, moved by the offset. The pop-up further down is
    // placed from the same value, so it moves along with them.
    const int paceTop = kTopSpace + kMapHeight + 6 + int(m_paceDetailOffset);
    m_paceDetailView->setGeometry(0, paceTop, w, kPaceDetailHeight);
    m_totalDistanceLabel->setGeometry(60, 0, w - 120, 50);
    m_distanceUnitLabel->setGeometry(w - 60, 0, 50, 42);
    // Covers exactly the frame of the distance label, so a tap on the number itself starts the
    // edit. The pencil-sized image sits at the button's right end.
    m_editDistanceBtn->setGeometry(60, 0, w - 120, 50);
    m_editDistanceImgView->setGeometry(m_editDistanceBtn->width() - 20, 4, 16, 16);
    // Three equal columns between margins of 10. At a width of 320 each is 100 wide, starting at
    // 10, 110 and 210; at 375 each is 118, and the pixel left over by the integer division stays
    // at the right.
    const int column = (w - 20) / 3;
    m_timeCaption->setGeometry(10, 52, column, 14);
    m_totaltimeLabel->setGeometry(10, 66, column, 22);
    m_paceCaption->setGeometry(10 + column, 52, column, 14);
    m_avgPaceLabel->setGeometry(10 + column, 66, column, 22);
    m_avgPaceUnitLabel->setGeometry(10 + column, 86, column, 12);
    m_caloriesCaption->setGeometry(10 + 2 * column, 52, column, 14);
    m_caloriesLabel->setGeometry(10 + 2 * column, 66, column, 22);
    // The walk and run line has fixed positions and ends at 306, so on a wider page it stays at
    // the left while the columns above spread out.
    m_walkCaption->setGeometry(20, 102, 40, 14);
    m_walkDistanceLabel->setGeometry(56, 102, 50, 14);
    m_walkPaceLabel->setGeometry(106, 102, 50, 14);
    m_runCaption->setGeometry(170, 102, 36, 14);
    m_runDistanceLabel->setGeometry(200, 102, 50, 14);
    m_runPaceLabel->setGeometry(250, 102, 56, 14);
    m_bestBadgeView->setGeometry(10, 6, 40, 40);
    m_bestBadgeBtn->setGeometry(0, 0, 40, 40);

    // Measured up from the page's bottom edge, with 40 left free below. On a page 480 high, a
    // bottom area of 100 starts at 340.
    const int bottomTop = height() - 40 - m_bottomViewHeightConstant;
    m_bottomView->setGeometry(0, bottomTop, w, m_bottomViewHeightConstant);
    // With no height the area is hidden as well, which also takes its buttons out of keyboard
    // focus.
    m_bottomView->setVisible(m_bottomViewHeightConstant > 0);
    m_likeBtn->setGeometry(10, 4, 80, 24);
    m_likeIcon->setGeometry(0, 2, 20, 20);
    m_totalLikesNumLabel->setGeometry(26, 0, 54, 24);
    m_commentBtn->setGeometry(100, 4, 80, 24);
    m_commentIcon->setGeometry(0, 2, 20, 20);
    m_totalCommentsNumLabel->setGeometry(26, 0, 54, 24);
    // The height comes from the constant kBottomViewHeight and not from the present height, so the
    // message wraps and is cut the same way while the area is lower. The 36 is the 32 above the
    // button plus 4 below it.
    m_editMessageBtn->setGeometry(10, 32, w - 20, kBottomViewHeight - 36);
    m_logMessageLabel->setGeometry(0, 0, m_editMessageBtn->width(), m_editMessageBtn->height());

    // With a height of 30 and a top 34 above the figures, the pop-up ends 4 above them. At an
    // offset of 0 it covers the lowest 28 pixels of the map area, which is why it is raised after
    // each layout.
    m_bestTintView->setGeometry(20, paceTop - 34, w - 40, 30);
    m_bestTintLabel->setGeometry(0, 0, w - 40, 30);
    m_bestTintView->raise();
}

void WorkoutLogBaseView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutPage();
}

// Sets every text on each call, including those without a value, so nothing from a log shown
// earlier stays on the page.
void WorkoutLogBaseView::showStatisticInfo(const QVariantMap &info)
{
    // A missing key and a null value are treated alike. Without a fallback the result is a null
    // string, which empties the label; that is how a log without a message clears the message
    // area.
    const auto text = [&info](const char *key, const QString &fallback = QString()) {
        const QVariant value = info.value(QString::fromLatin1(key));
        return value.isValid() && !value.isNull() ? value.toString() : fallback;
    };
    m_distanceUnitLabel->setText(text("distanceUnit"));
    m_totalDistanceLabel->setText(text("totoalDistance"));
    m_totaltimeLabel->setText(text("totoalTime"));
    m_avgPaceLabel->setText(text("avgPace"));
    m_avgPaceUnitLabel->setText(text("avgPaceUnit"));
    m_walkDistanceLabel->setText(text("walkDistance"));
    m_walkPaceLabel->setText(text("walkPace"));
    m_runDistanceLabel->setText(text("runDistance"));
    m_runPaceLabel->setText(text("runPace"));
    m_caloriesLabel->setText(text("calories"));
    const bool best = info.value(QStringLiteral("isBestLog"), false).toBool();
    m_bestBadgeView->setVisible(best);
    // For an ordinary log the old description may stay in the label, since the hidden badge leaves
    // no way to open the pop-up.
    if (best)
        m_bestTintLabel->setText(text("bestDescription"));
    // Closes a pop-up still open from the log shown before. Its timer may still fire, but then it
    // only hides a view that is already hidden.
    m_bestTintView->hide();
    // A missing count shows "-", which keeps it apart from a known count of "0".
    m_totalLikesNumLabel->setText(text("totalLike", QStringLiteral("-")));
    m_totalCommentsNumLabel->setText(text("totalComment", QStringLiteral("-")));
    m_logMessageLabel->setText(text("message"));
}

void WorkoutLogBaseView::bestBadgeClicked()
{
    m_bestTintView->show();
    m_bestTintView->raise();
    // Drops the timer of an earlier tap, so each tap gives the pop-up its whole duration again.
    // Otherwise a second tap halfway through would be cut short by the first timer.
    if (m_tintLabelHideTimer)
        m_tintLabelHideTimer->invalidate();
    m_tintLabelHideTimer.reset();
    // The pending callback must not keep the page alive or use it once deleted; this pointer turns
    // null when the page goes.
    QPointer<WorkoutLogBaseView> self(this);
    m_tintLabelHideTimer = platform::Clock::current().scheduleTimer(kBestTintDuration, false, [self] {
        // Widgets may be touched only on the main thread, so the hiding is handed over to it. The
        // page is checked inside that inner block, because it can be deleted between the timer
        // firing and the block running.
        platform::Dispatch::runOnMainThread([self] {
            if (self)
                self->m_bestTintView->hide();
        });
    });
}

// Like the three handlers below, does nothing while no action is stored, so a page can be shown
// before its actions are set.
void WorkoutLogBaseView::editDistanceBtnClicked()
{
    if (m_editDistanceBtnClickedBlock)
        m_editDistanceBtnClickedBlock();
}

void WorkoutLogBaseView::editMessageBtnClicked()
{
    if (m_editMessageBtnClickedBlock)
        m_editMessageBtnClickedBlock();
}

void WorkoutLogBaseView::likeBtnClicked()
{
    if (m_totalLikesBtnClickedBlock)
        m_totalLikesBtnClickedBlock();
}

void WorkoutLogBaseView::commentBtnClicked()
{
    if (m_totalCommentsBtnClickedBlock)
        m_totalCommentsBtnClickedBlock();
}

void WorkoutLogBaseView::hideBottomView(bool hide)
{
    // Only the height in use changes. The full height stays in m_bottomViewHeight, so showing the
    // area again brings back its former size, with any fraction cut off.
    m_bottomViewHeightConstant = hide ? 0 : int(m_bottomViewHeight);
    // Applied at once, because no resize event follows when only the bottom area changes.
    layoutPage();
}
