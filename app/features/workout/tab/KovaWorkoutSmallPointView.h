#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class KovaSmallPointView;
class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// The plan progress strip of the Workout tab: a title, 27 dots in nine
// weekly groups of three (done, open, or selected), the "5K" mark, the
// free-run button and a cursor under the selected dot or button. A touch on
// the strip picks the index under its x position while it moves and when it
// lifts; the free-run button picks 27. A changed selection is reported
// through the select block. Main thread only.
class KovaWorkoutSmallPointView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPlanDots = 27;
    static constexpr int kFreeRunIndex = 27;
    static constexpr int kSlots = 35;

    explicit KovaWorkoutSmallPointView(const QRect &frame, QWidget *parent = nullptr);

    quint64 currentIndex() const { return m_currentIndex; }
    // 0 to 27; anything else is ignored. A new index is stored and reported,
    // and the dots show it either way.
    void setCurrentIndex(quint64 index);
    void setSelectBlock(std::function<void(quint64)> block) { m_selectBlock = std::move(block); }
    // Done and open dots from the log store, then the selection and cursor.
    void updatePointStatus();
    // The free-run button's backgrounds, the cursor and the selected dot in
    // the current trainer's colours.
    void changeTrainerColor();

    // The index a touch at `x` (strip coordinates) picks.
    quint64 indexForTouchX(double x) const;

    const QList<KovaSmallPointView *> &smallPointsArray() const { return m_smallPointsArray; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *appNameLabel() const { return m_appNameLabel; }
    platform::ui::Button *freeRunButton() const { return m_freeRunButton; }
    platform::ui::ImageView *progressCursor() const { return m_progressCursor; }
    // The slot (0 to 34) that holds dot `index`.
    static int slotOfDot(int index) { return index + index / 3; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Lays the title, dots, mark and free-run button out to the new width.
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void layoutStrip();
    double dotsRight() const;
    void placeCursorUnder(const QWidget *view);

    quint64 m_currentIndex = 0;
    std::function<void(quint64)> m_selectBlock;
    QList<KovaSmallPointView *> m_smallPointsArray;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_appNameLabel = nullptr;
    platform::ui::Button *m_freeRunButton = nullptr;
    platform::ui::ImageView *m_progressCursor = nullptr;
    bool m_touching = false;
};
