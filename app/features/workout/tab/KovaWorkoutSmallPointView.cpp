/*
 * Draws a row of day dots with a free-run button at its right end and a cursor under the current
 * choice. Presses, drags and the button lead to setCurrentIndex, which stores and reports a new
 * index and then has updatePointStatus redraw the row from the completed logs. A change of trainer
 * or width leaves the index alone and only renews pictures or places. Views are built first in the
 * constructor, because the other methods use them freely.
 */
#include "app/features/workout/tab/KovaWorkoutSmallPointView.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/features/workout/tab/KovaSmallPointView.h"
#include "app/features/workout/tab/CompletedWorkoutDays.h"
#include "app/services/AppContext.h"
#include "app/screenkit/shell/ArtBehindText.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/PaintedText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using platform::ui::BundledFont;

namespace {

constexpr int kCursorTexture = 12; // texWorkoutProgressMarker
const QString kTitle = QStringLiteral("Your Kova Run Progress");
const QString kFreeRunImage = QStringLiteral("icBtnFreerun");

// The "5K" mark: the "5" in green, the "K" in white, on one line.
class FiveKMark : public QWidget, public platform::ui::PaintsOwnText
{
public:
    explicit FiveKMark(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Measuring, painting and paintedTexts share this font, so the reported places match the drawn
    // letters.
    static QFont font() { return BundledFont::systemFont(15); }
    static double textWidth() { return platform::ui::FontMetrics::widthOfText(QStringLiteral("5K"), font()); }

    // The "5" and the "K", each at its place.
    QList<platform::ui::PaintedText> paintedTexts() const override
    {
        const QFontMetricsF metrics(font());
        // Text is drawn from its baseline but reported as a box, whose top lies one ascent higher.
        const double top = baseline() - metrics.ascent();
        const double five = platform::ui::FontMetrics::widthOfText(QStringLiteral("5"), font());
        // These boxes mirror the two drawText calls in paintEvent; change one and the other has to
        // follow.
        return {{QStringLiteral("5"), QRectF(0, top, five, metrics.height()).toAlignedRect(), font()},
                {QStringLiteral("K"),
                 QRectF(five, top, metrics.horizontalAdvance(QStringLiteral("K")), metrics.height()).toAlignedRect(),
                 font()}};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(fiveColour());
        painter.drawText(QPointF(0, baseline()), QStringLiteral("5"));
        painter.setPen(Qt::white);
        painter.drawText(QPointF(platform::ui::FontMetrics::widthOfText(QStringLiteral("5"), font()), baseline()),
                         QStringLiteral("K"));
    }

private:
    // The design's green, paled (hue kept) where it would not read on the
    // art.
    static QColor fiveColour()
    {
        constexpr double kSmallTextOnArt = 4.7;
        return ArtBehindText::readableOnArt(QColor(177, 250, 0), kSmallTextOnArt);
    }

    double baseline() const
    {
        const QFontMetricsF metrics(font());
        // Centres the line's ascent and descent together: with height 14, ascent 12 and descent 3
        // the baseline is at 11.5, and the text box passes the widget by half a point at top and
        // bottom.
        return (height() + metrics.ascent() - metrics.descent()) / 2.0;
    }
};

QColor highlightColor()
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    return trainer ? trainer->highlightColor() : QColor(Qt::white);
}

} // namespace

KovaWorkoutSmallPointView::KovaWorkoutSmallPointView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    // The order matters: colouring sets images on the button, cursor and dots that build() makes.
    build();
    changeTrainerColor();
}

void KovaWorkoutSmallPointView::build()
{
    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(BundledFont::systemFont(18));
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_titleLabel->setText(kTitle);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_freeRunButton = new platform::ui::Button(this);
    // The button gets its own clicks, so they do not pass through the strip's mouse handlers; both
    // ways meet in setCurrentIndex.
    connect(m_freeRunButton, &QAbstractButton::clicked, this, [this] { setCurrentIndex(kFreeRunIndex); });
    m_freeRunButton->setAccessibleName(QStringLiteral("Free Run"));
    m_appNameLabel = new FiveKMark(this);

    // The dots keep the size the strip's first width gives them; a wider
    // strip spreads them out.
    const double side = (dotsRight() - 16 - 68) / double(kSlots);
    // Skipping slots 3, 7, 11 and so on drops 8 of 35 and leaves 27 dots. The array index is
    // therefore not the slot number: dot 3 stands in slot 4, which slotOfDot has to reflect.
    for (int k = 0; k < kSlots; ++k) {
        if (k % 4 == 3)
            continue;
        auto *dot = new KovaSmallPointView(side, this);
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_smallPointsArray << dot;
    }

    m_progressCursor = new platform::ui::ImageView(this);
    m_progressCursor->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Places the button first, because the cursor's height is taken from it in the next step.
    layoutStrip();
    // QRect's bottom() is the last row inside, hence the 1; the 2 is the gap. The button covers
    // rows 49 to 62, so the cursor starts at 65.
    m_progressCursor->move(0, m_freeRunButton->geometry().bottom() + 1 + 2);
}

double KovaWorkoutSmallPointView::dotsRight() const
{
    // Left of the "5K" mark, which stands 8 points left of the free-run
    // button at the strip's right end.
    return width() - 22 - 8 - std::ceil(FiveKMark::textWidth());
}

void KovaWorkoutSmallPointView::layoutStrip()
{
    const double w = width();
    m_titleLabel->setGeometry(0, 20, int(w), 24);
    const int titleBottom = 20 + 24;
    m_freeRunButton->setGeometry(int(w - 22), titleBottom + 5, 14, 14);

    const double markWidth = std::ceil(FiveKMark::textWidth());
    const double buttonCentreY = m_freeRunButton->geometry().center().y() + 0.5;
    m_appNameLabel->setGeometry(QRectF(m_freeRunButton->x() - 8 - markWidth, buttonCentreY - 7, markWidth, 14)
                                    .toRect());

    // 35 slots between the left margin and the mark; every fourth stays
    // empty, so the dots stand in weeks of three.
    const double slot = (m_appNameLabel->x() - 16 - 68) / double(kSlots) + 2;
    // Example: in a strip 320 wide with a mark of 20, the mark starts at 270 and a slot is (270 -
    // 84) / 35 + 2, about 7.3. The last dot, in slot 34, starts near 257 and ends clear of the
    // mark. A dot keeps its side here, only its place changes.
    for (int i = 0; i < m_smallPointsArray.size(); ++i) {
        KovaSmallPointView *dot = m_smallPointsArray.at(i);
        const double side = dot->width();
        dot->setGeometry(QRectF(8 + slotOfDot(i) * slot, buttonCentreY - side / 2.0, side, side).toRect());
    }
}

void KovaWorkoutSmallPointView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before build() has made the views.
    if (!m_titleLabel)
        return;
    layoutStrip();
    // The dots have just moved, so the cursor has to be placed again under the same choice.
    placeCursorUnder(m_currentIndex < quint64(kPlanDots)
                         ? static_cast<QWidget *>(m_smallPointsArray.at(int(m_currentIndex)))
                         : m_freeRunButton);
}

void KovaWorkoutSmallPointView::changeTrainerColor()
{
    const QColor highlight = highlightColor();
    using namespace platform::ui;
    // The picture is used as stored when idle, and filled with the highlight while pressed or
    // selected.
    m_freeRunButton->setBackgroundImage(Image::named(kFreeRunImage), ControlStateNormal);
    const Image filled = ImageGlobal::imageWithImageName(kFreeRunImage, highlight);
    m_freeRunButton->setBackgroundImage(filled, ControlStateSelected);
    m_freeRunButton->setBackgroundImage(filled, ControlStateHighlighted);

    const QString cursorName = AppContext::shared().getTexNameByTrainerTexType(kCursorTexture);
    const Image cursor = ImageGlobal::imageWithImageName(cursorName, highlight);
    m_progressCursor->setImage(cursor);
    // A missing picture shrinks the cursor to nothing instead of leaving the old size.
    const QSizeF size = cursor.isNull() ? QSizeF(0, 0) : cursor.size();
    m_progressCursor->resize(qRound(size.width()), qRound(size.height()));
    // Every dot redraws its style in the new trainer's textures.
    for (KovaSmallPointView *dot : std::as_const(m_smallPointsArray))
        dot->setStyle(dot->style());
    if (m_currentIndex < quint64(kPlanDots))
        m_smallPointsArray.at(int(m_currentIndex))->setStyle(KovaSmallPointView::Selected);
    // Comes after the cursor's resize, since centring depends on its new width.
    placeCursorUnder(m_currentIndex < quint64(kPlanDots)
                         ? static_cast<QWidget *>(m_smallPointsArray.at(int(m_currentIndex)))
                         : m_freeRunButton);
}

void KovaWorkoutSmallPointView::updatePointStatus()
{
    // The dots are first set back to done or open, which also clears the previous selection; the
    // current one is then drawn over that. A selected day therefore does not show whether it is
    // done.
    const QSet<int> done = CompletedWorkoutDays::indexes();
    for (int i = 0; i < kPlanDots; ++i)
        m_smallPointsArray.at(i)->setStyle(done.contains(i) ? KovaSmallPointView::Done : KovaSmallPointView::Open);
    if (m_currentIndex == quint64(kFreeRunIndex)) {
        m_freeRunButton->setSelected(true);
        placeCursorUnder(m_freeRunButton);
    } else {
        // Safe as an array index only because setCurrentIndex refuses numbers beyond the free run,
        // which the branch above takes.
        KovaSmallPointView *dot = m_smallPointsArray.at(int(m_currentIndex));
        dot->setStyle(KovaSmallPointView::Selected);
        m_freeRunButton->setSelected(false);
        placeCursorUnder(dot);
    }
}

void KovaWorkoutSmallPointView::placeCursorUnder(const QWidget *view)
{
    // Centred under the view, yet whole inside the strip: under the first
    // day and the free run it stops at the strip's edge.
    const QRectF frame = view->geometry();
    const int centred = qRound(frame.x() + frame.width() / 2.0 - m_progressCursor->width() / 2.0);
    // A dot at 8 with width 5 would put a cursor of 30 at about -4, so it stops at 0. The inner
    // maximum keeps the upper limit from falling below the lower one, which std::clamp does not
    // allow.
    const int x = std::clamp(centred, 0, std::max(0, width() - m_progressCursor->width()));
    const int below = m_freeRunButton->geometry().bottom() + 1 + 2;
    // In a strip too low for it the cursor moves up until it fits, but not above the top edge.
    const int y = std::max(0, std::min(below, height() - m_progressCursor->height()));
    m_progressCursor->move(x, y);
}

void KovaWorkoutSmallPointView::setCurrentIndex(quint64 index)
{
    // The index is unsigned, so a negative number converted to it becomes huge and is refused here
    // too.
    if (index > quint64(kFreeRunIndex))
        return;
    if (index != m_currentIndex) {
        // Stored before the report, so a select block that calls back with the same index does not
        // report again.
        m_currentIndex = index;
        if (m_selectBlock)
            m_selectBlock(index);
    }
    // Runs for an unchanged index as well, which lets the dots pick up newly completed workouts.
    updatePointStatus();
}

quint64 KovaWorkoutSmallPointView::indexForTouchX(double x) const
{
    const auto left = [this](int dot) { return double(m_smallPointsArray.at(dot)->x()); };
    // From the last dot up to the mark still means the last day; the mark and what lies right of
    // it mean the free run.
    if (x >= left(kPlanDots - 1))
        return x < m_appNameLabel->x() ? quint64(kPlanDots - 1) : quint64(kFreeRunIndex);
    // Searches from the right for the first dot that starts at or before x, so a gap belongs to
    // the dot on its left. With dots 2 and 3 starting at 23 and 37, x = 30 gives 2. Left of dot 1
    // the answer is 0, the margin included.
    for (int i = kPlanDots - 2; i >= 1; --i) {
        if (x >= left(i))
            return quint64(i);
    }
    return 0;
}

void KovaWorkoutSmallPointView::mousePressEvent(QMouseEvent *event)
{
    // A press of another button ends a running touch, so later moves no longer select.
    m_touching = event->button() == Qt::LeftButton;
    event->accept();
}

void KovaWorkoutSmallPointView::mouseMoveEvent(QMouseEvent *event)
{
    // The choice follows the finger during the drag. Qt keeps sending moves to the pressed widget
    // outside its bounds, and there x still maps to the first day or the free run.
    if (m_touching)
        setCurrentIndex(indexForTouchX(event->position().x()));
    event->accept();
}

void KovaWorkoutSmallPointView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_touching && event->button() == Qt::LeftButton) {
        // The release selects once more, which makes a plain tap without any move work.
        m_touching = false;
        setCurrentIndex(indexForTouchX(event->position().x()));
    }
    event->accept();
}
