/*
 * Lays out one exercise row with a picture, a name and a right-aligned duration. showExercise
 * fills the three views and picks the vertical gaps for the row's type, then
 * updateConstraintsForRepeat stores the repeat state and lays the row out. The duration is
 * measured first and the name gets what is left.
 */
#include "app/features/workout/tab/WorkoutDetailTableViewCell.h"
#include "app/screenkit/widgets/ScreenLabel.h"

#include "app/features/workout/tab/WorkoutDetailsModel.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewTag.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

const QColor kRowText(51, 51, 51);
// Duration area: its share of the row, and its right margin without and
// with the repeat bracket beside it.
constexpr double kDurationShare = 0.3;
constexpr double kPlainRightMargin = 20;
constexpr double kRepeatRightMargin = 60;

} // namespace

WorkoutDetailTableViewCell::WorkoutDetailTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    m_exerciseImgView = new platform::ui::ImageView(contentView());
    m_exerciseImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_exerciseNameLabel = ScreenLabel::make(contentView(), {.font = platform::ui::BundledFont::systemFont(14), .colour = kRowText});
    m_exerciseDurationLabel = ScreenLabel::make(
        contentView(), {.font = platform::ui::BundledFont::systemFont(14), .colour = kRowText, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    platform::ui::ViewTag::setTag(m_exerciseDurationLabel, kBracketAnchorTag);
}

// The sum of the picture's side and the gaps showExercise sets for the type: 1 + 15 for First, 15
// + 1 for Last, 1 + 1 for Middle. A change to the gaps there must be made here as well.
double WorkoutDetailTableViewCell::heightForType(int type)
{
    switch (type) {
    case First:
    case Last:
        return kImageSide + 1 + 15;
    default:
        return kImageSide + 1 + 1;
    }
}

void WorkoutDetailTableViewCell::showExercise(const std::shared_ptr<ExerciseItem> &step, int type, bool repeatable)
{
    m_exerciseImgView->setImage(WorkoutDetailsModel::imageForExercise(step));
    m_exerciseNameLabel->setText(WorkoutDetailsModel::displayNameForExercise(step));
    m_exerciseDurationLabel->setText(WorkoutDetailsModel::durationStringForExercise(step));
    switch (type) {
    case Middle:
        m_imgTop = 1;
        m_imgBottom = 1;
        break;
    case First:
        m_imgTop = 1;
        m_imgBottom = 15;
        break;
    case Last:
        m_imgTop = 15;
        m_imgBottom = 1;
        break;
    default:
        break; // other types keep the spacing they had
    }
    // Comes last because the layout measures the new duration text and uses the new top gap.
    updateConstraintsForRepeat(repeatable);
}

void WorkoutDetailTableViewCell::updateConstraintsForRepeat(bool repeatable)
{
    // The layout runs even when the flag is unchanged, since a reused row may have new text or
    // gaps.
    m_repeatable = repeatable;
    layoutSubviews();
}

void WorkoutDetailTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    m_exerciseImgView->setGeometry(QRectF(20, m_imgTop, kImageSide, kImageSide).toRect());
    // The duration area takes its share of the row, or more when its text
    // needs it: a duration is never cut.
    const double durationText = std::ceil(
        platform::ui::FontMetrics::widthOfText(m_exerciseDurationLabel->text(), m_exerciseDurationLabel->font()));
    // In a row 320 wide the share is 96. A text 40 wide keeps 96, while one 120 wide gets 122.
    const double durationWidth = std::max(w * kDurationShare, durationText + 2);
    const double durationRight = w - (m_repeatable ? kRepeatRightMargin : kPlainRightMargin);
    m_exerciseDurationLabel->setGeometry(
        QRectF(durationRight - durationWidth, m_imgTop, durationWidth, kImageSide).toRect());
    // The name may use the room the right-aligned duration text leaves.
    const double nameLeft = 20 + kImageSide + 8;
    // With that 40-wide text and no bracket, the name may reach 300 - 40 - 8 = 252. The max keeps
    // the width from going negative in a narrow row.
    m_exerciseNameLabel->setGeometry(
        QRectF(nameLeft, m_imgTop, std::max(0.0, durationRight - durationText - 8 - nameLeft), kImageSide).toRect());
}
