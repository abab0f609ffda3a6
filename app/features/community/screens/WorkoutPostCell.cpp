/*
 * Fills the middle part of a card with a workout's name above three columns for distance, time and
 * pace. The constructor puts the labels into postView(), and setFeedPost() lets the base class
 * fill the rest of the card before it writes the workout texts. The base class layout calls back
 * into postViewHeight() and layoutPostView(), which work with a fixed height and fixed rows.
 */
#include "app/features/community/screens/WorkoutPostCell.h"

#include "app/features/community/screens/CommunityColors.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/text/SystemFont.h"
#include "platform/text/TextAttributes.h"

using namespace platform::ui;

namespace {

// Matches the rows in layoutPostView(): the name ends at 30, the values run from 36 to 64, and 10
// points stay free below. Changing a row there means changing this too.
constexpr int kWorkoutPartHeight = 74;

// A value in the large style followed by its unit in the small one.
AttributedString valueWithUnit(const QString &value, const QString &unit)
{
    const QColor slate = CommunityColors::slateTextColor();
    MutableAttributedString text(AttributedString(
        value, {{TextAttribute::Font, systemFontOfSize(18, QFont::Medium)}, {TextAttribute::ForegroundColor, slate}}));
    text.append(AttributedString(
        unit, {{TextAttribute::Font, systemFontOfSize(12, QFont::Medium)}, {TextAttribute::ForegroundColor, slate}}));
    // Set after the unit is appended, so the range covers value and unit and both are centred as
    // one line.
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    text.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(centred), {0, text.length()});
    return text;
}

TapLinkLabel *valueLabel(QWidget *parent)
{
    auto *label = new TapLinkLabel(parent);
    // These labels show figures with units, so no part of them should turn into a link.
    label->setAutomaticLinkDetectionEnabled(false);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

} // namespace

WorkoutPostCell::WorkoutPostCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : PostCell(style, reuseIdentifier, parent)
{
    m_workoutNameLabel = new QLabel(postView());
    m_workoutNameLabel->setTextFormat(Qt::PlainText);
    m_workoutNameLabel->setFont(systemFontOfSize(14, QFont::DemiBold));
    m_workoutNameLabel->setAlignment(Qt::AlignCenter);
    m_distanceValueLabel = valueLabel(postView());
    m_paceValueLabel = valueLabel(postView());
    m_timeValueLabel = new QLabel(postView());
    m_timeValueLabel->setTextFormat(Qt::PlainText);
    m_timeValueLabel->setFont(systemFontOfSize(18, QFont::Medium));
    m_timeValueLabel->setAlignment(Qt::AlignCenter);
    for (QLabel *label : {m_workoutNameLabel, m_timeValueLabel}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, CommunityColors::slateTextColor());
        label->setPalette(palette);
    }
}

// Without a post or a summary the values are empty, but the units still appear. The unit setting
// is read on each call, so a change of it reaches a cell only when its post is set again.
void WorkoutPostCell::setFeedPost(const std::shared_ptr<FeedPostData> &post)
{
    PostCell::setFeedPost(post);
    postView()->setCornerRadius(4);
    postView()->setBorder(1, CommunityColors::clampedColor(206 / 255.0, 220 / 255.0, 228 / 225.0));
    postView()->setClipsToBounds(true);
    const auto summary = post ? post->workoutSummary : nullptr;
    const bool metric = UserDefaultsExtension::isUseMeters();
    m_workoutNameLabel->setText(summary ? summary->workoutName : QString());
    m_distanceValueLabel->setAttributedText(
        valueWithUnit(summary ? summary->showDistance() : QString(), metric ? QStringLiteral("km") : QStringLiteral("mi")));
    m_paceValueLabel->setAttributedText(
        valueWithUnit(summary ? summary->showPace() : QString(), metric ? QStringLiteral("/km") : QStringLiteral("/mi")));
    m_timeValueLabel->setText(summary ? summary->showDuration() : QString());
    layoutSubviews();
}

double WorkoutPostCell::postViewHeight(double) const
{
    return kWorkoutPartHeight;
}

void WorkoutPostCell::layoutPostView(const QSize &size)
{
    m_workoutNameLabel->setGeometry(8, 10, std::max(0, size.width() - 16), 20);
    // The division drops the remainder and the last column takes it up: a width of 290 gives 96,
    // 96 and 98.
    const int column = size.width() / 3;
    m_distanceValueLabel->setGeometry(0, 36, column, 28);
    m_timeValueLabel->setGeometry(column, 36, column, 28);
    m_paceValueLabel->setGeometry(2 * column, 36, size.width() - 2 * column, 28);
}
