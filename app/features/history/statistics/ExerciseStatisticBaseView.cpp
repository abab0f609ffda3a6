/*
 * Builds a statistics panel from labels, buttons and a message field, then places them by hand for
 * the panel's current size. The constructor creates the child views with placeholder texts and
 * gives them no frames. Figures arrive later as a map of strings, and because several widths
 * depend on the text, each update ends in the same layout pass that a resize runs. Taps go through
 * blocks the owner stores beforehand, and the message field's key presses are filtered here so
 * that Return ends editing.
 */
#include "app/features/history/statistics/ExerciseStatisticBaseView.h"

#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

using platform::ui::BundledFont;
using platform::ui::FontMetrics;

namespace {

const QColor kText(255, 255, 255);
const QColor kCaption(255, 255, 255, 170);
// Dark enough that the white figures read over the brightest trainer art.
const QColor kPanelBackground(0, 0, 0, 125);
const QColor kWeightButton(255, 255, 255, 40);
constexpr int kEditIconSize = 18;

// Rounded up, so a fractional width such as 41.2 gives 42 and the last character is not cut off.
int textWidth(const QLabel *label)
{
    return int(std::ceil(FontMetrics::widthOfText(label->text(), label->font())));
}

} // namespace

ExerciseStatisticBaseView::ExerciseStatisticBaseView(QWidget *parent)
    : platform::ui::View(parent)
{
    setBackgroundColor(kPanelBackground);
    setCornerRadius(6);
    buildStatistics();
}

ExerciseStatisticBaseView::~ExerciseStatisticBaseView() = default;

void ExerciseStatisticBaseView::buildStatistics()
{
    m_distanceCaption = ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .colour = kCaption});
    m_distanceCaption->setText(QStringLiteral("DISTANCE"));
    m_timeCaption = ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .colour = kCaption});
    m_timeCaption->setText(QStringLiteral("TIME"));
    m_caloriesCaption = ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .colour = kCaption});
    m_caloriesCaption->setText(QStringLiteral("CALORIES"));

    m_totalDistanceLabel = ScreenLabel::make(this, {.font = BundledFont::boldSystemFont(34), .colour = kText});
    m_totalDistanceLabel->setText(QStringLiteral("0.00"));
    m_distanceUnitLabel = ScreenLabel::make(this, {.font = BundledFont::systemFont(16), .colour = kText});
    m_distanceUnitLabel->setText(QStringLiteral("mi"));
    m_editDistanceImageView = new platform::ui::ImageView(this);
    m_editDistanceImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_editDistanceButton = new platform::ui::Button(this);
    m_editDistanceButton->setAccessibleName(QStringLiteral("Edit distance"));
    // The block is looked up at click time, not here, so the owner can store or replace it after
    // the panel is built.
    connect(m_editDistanceButton, &QAbstractButton::clicked, this, [this] { editTotalDistanceBtnClicked(); });

    m_totaltimeLabel = ScreenLabel::make(this, {.font = BundledFont::boldSystemFont(24), .colour = kText});
    m_totaltimeLabel->setText(QStringLiteral("00:00"));
    m_caloriesLabel = ScreenLabel::make(this, {.font = BundledFont::boldSystemFont(24), .colour = kText});
    m_caloriesLabel->setText(QStringLiteral("0"));
    m_caloriesUnitLabel = ScreenLabel::make(this, {.font = BundledFont::systemFont(14), .colour = kText});
    m_caloriesUnitLabel->setText(QStringLiteral("cal"));

    m_requiredWeightLabel = ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .colour = kText});
    m_requiredWeightLabel->setText(QStringLiteral("Weight needed"));
    m_requiredWeightBtn = new platform::ui::Button(this);
    m_requiredWeightBtn->setTitle(QStringLiteral("Add weight"));
    m_requiredWeightBtn->setTitleColor(kText);
    m_requiredWeightBtn->setTitleFont(BundledFont::boldSystemFont(13));
    m_requiredWeightBtn->setBackgroundColor(kWeightButton);
    m_requiredWeightBtn->setCornerRadius(4);
    connect(m_requiredWeightBtn, &QAbstractButton::clicked, this, [this] { requiredWeightBtnClicked(); });
    // Has to follow the creation of the calorie labels and the weight views, since it uses all
    // four. The panel starts out showing calories.
    showRequireWeightInfo(false);

    m_messageTextView = new kovaPlaceHolderTextView(this);
    m_messageTextView->setPlaceholder(QStringLiteral("Add a message"));
    m_messageTextView->setAccessibleName(QStringLiteral("Message"));
    m_messageTextView->setFont(BundledFont::systemFont(14));
    m_messageTextView->setFrameShape(QFrame::NoFrame);
    m_messageTextView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #ffffff; color: #222222; border: none; }"));
    // Routes the field's events through eventFilter(), which catches Return.
    m_messageTextView->installEventFilter(this);
}

// Gives the field's text as it stands, including what the user typed since the last refresh, or an
// empty string once the field is gone.
QString ExerciseStatisticBaseView::conmments() const
{
    return m_messageTextView ? m_messageTextView->text() : QString();
}

// The two pairs share the same spot in layoutPanel(), so exactly one pair may be visible at a
// time. The CALORIES caption stays in both states.
void ExerciseStatisticBaseView::showRequireWeightInfo(bool show)
{
    m_caloriesLabel->setVisible(!show);
    m_caloriesUnitLabel->setVisible(!show);
    m_requiredWeightLabel->setVisible(show);
    m_requiredWeightBtn->setVisible(show);
}

void ExerciseStatisticBaseView::showStatisticInfo(const QVariantMap &info)
{
    // A key that is missing, or whose value is invalid or null, leaves its view as it was, so a
    // caller may pass only the figures that changed.
    auto apply = [&](const char *key, auto &&set) {
        const auto it = info.constFind(QString::fromLatin1(key));
        if (it != info.constEnd() && it->isValid() && !it->isNull())
            set(it->toString());
    };
    // The keys have to be spelled exactly as here, "totoal" included; any other spelling is
    // skipped silently. Note that "distance" fills the unit label, while "totoalDistance" fills
    // the figure.
    apply("totoalDistance", [this](const QString &text) { m_totalDistanceLabel->setText(text); });
    apply("distance", [this](const QString &text) { m_distanceUnitLabel->setText(text); });
    apply("totoalTime", [this](const QString &text) { m_totaltimeLabel->setText(text); });
    // A refresh (after a distance correction, back from the weight editor)
    // shows the log's message only while the field still holds what was
    // shown before: what the user typed stays.
    apply("message", [this](const QString &text) {
        if (m_messageTextView->text() != m_shownMessage)
            return;
        m_messageTextView->setText(text);
        // Must change together with the field. With the old text left here, the next refresh would
        // take this message for typed text and skip it.
        m_shownMessage = text;
    });
    apply("calories", [this](const QString &text) { m_caloriesLabel->setText(text); });
    // A longer figure, say "12.50" after "5.00", moves the unit, the edit icon and the tap area,
    // so new texts need new frames even at the same size.
    layoutPanel();
}

// Replaces the earlier block; an empty one makes the tap do nothing. The block is kept until it is
// replaced or the panel is destroyed, so what it captures must stay valid that long.
void ExerciseStatisticBaseView::editDistanceButtonClicked(std::function<void()> block)
{
    m_editDistancebtnClickedBlock = std::move(block);
}

void ExerciseStatisticBaseView::requireWeightButtonClicked(std::function<void()> block)
{
    m_requiredWeightbtnClickedBlock = std::move(block);
}

void ExerciseStatisticBaseView::editTotalDistanceBtnClicked()
{
    if (m_editDistancebtnClickedBlock)
        m_editDistancebtnClickedBlock();
}

void ExerciseStatisticBaseView::requiredWeightBtnClicked()
{
    if (m_requiredWeightbtnClickedBlock)
        m_requiredWeightbtnClickedBlock();
}

// Counted up from the bottom edge: margin, message, margin, statistics, 188 in all. A panel 400
// high gives 212. The result is negative for a panel lower than 188.
int ExerciseStatisticBaseView::statisticsTop() const
{
    return height() - kMargin - kMessageHeight - kMargin - kStatisticsHeight;
}

// Leaves one margin above and one below the area. With a top of 212 the height is 192, ending at
// 202, ten above the statistics. The height stops at 0 for low panels.
QRect ExerciseStatisticBaseView::mapAreaFrame() const
{
    return QRect(kMargin, kMargin, width() - 2 * kMargin, std::max(0, statisticsTop() - 2 * kMargin));
}

void ExerciseStatisticBaseView::layoutPanel()
{
    const int w = width();
    const int top = statisticsTop();
    const int column = w / 2 + kMargin;
    const int left = 2 * kMargin;

    m_distanceCaption->setGeometry(left, top, w - 2 * left, 14);
    // The inner max keeps the upper bound from dropping below 10 on a narrow panel, which
    // std::clamp does not allow. At width 320 the figure gets at most 180, leaving room for the
    // unit and icon.
    const int distanceWidth = std::clamp(textWidth(m_totalDistanceLabel), 10, std::max(10, w - 140));
    m_totalDistanceLabel->setGeometry(left, top + 14, distanceWidth + 2, 42);
    const int unitWidth = textWidth(m_distanceUnitLabel) + 2;
    const int unitX = left + distanceWidth + 6;
    m_distanceUnitLabel->setGeometry(unitX, top + 30, unitWidth, 22);
    const int iconX = unitX + unitWidth + 8;
    m_editDistanceImageView->setGeometry(iconX, top + 14 + (42 - kEditIconSize) / 2, kEditIconSize, kEditIconSize);
    // Spans from the figure's left edge to the icon's right edge. The button was created after
    // those views, so it lies above them and gets the taps.
    m_editDistanceButton->setGeometry(left, top + 14, iconX + kEditIconSize - left, 42);

    m_timeCaption->setGeometry(left, top + 62, column - left - kMargin, 14);
    m_totaltimeLabel->setGeometry(left, top + 76, column - left - kMargin, 30);
    m_caloriesCaption->setGeometry(column, top + 62, w - column - left, 14);
    // Capped so the unit still fits to the right: at width 320 the column starts at 170 and the
    // figure gets at most 100.
    const int caloriesWidth = std::clamp(textWidth(m_caloriesLabel) + 2, 10, std::max(10, w - column - left - 30));
    m_caloriesLabel->setGeometry(column, top + 76, caloriesWidth, 30);
    m_caloriesUnitLabel->setGeometry(column + caloriesWidth + 4, top + 86, textWidth(m_caloriesUnitLabel) + 2, 18);
    // Same place as the calorie figure, which is hidden whenever this is shown. The button below
    // ends at top + 112, the full kStatisticsHeight.
    m_requiredWeightLabel->setGeometry(column, top + 76, w - column - left, 14);
    m_requiredWeightBtn->setGeometry(column, top + 90, 96, 22);

    const QRect message(kMargin, height() - kMargin - kMessageHeight, w - 2 * kMargin, kMessageHeight);
    m_messageTextView->setGeometry(message);
    // Rounded by 3 points, and nothing drawn outside the rounding.
    const QPainterPath outline =
        platform::ui::roundedRectPath(QRectF(QPointF(0, 0), QSizeF(message.size())), kMessageCornerRadius);
    // A mask uses the field's own coordinates, hence the outline starting at 0,0. It does not
    // follow the field's size, so it is rebuilt on each layout.
    m_messageTextView->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void ExerciseStatisticBaseView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutPanel();
}

bool ExerciseStatisticBaseView::eventFilter(QObject *watched, QEvent *event)
{
    // A typed line break ends editing instead of going into the message.
    if (watched == m_messageTextView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter. Modifiers are not
        // checked, so Shift+Return ends editing too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_messageTextView->clearFocus();
            // Returning true stops the event here; otherwise the field would still insert the line
            // break.
            return true;
        }
    }
    return platform::ui::View::eventFilter(watched, event);
}
