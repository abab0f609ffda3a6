#pragma once

#include "platform/views/Control.h"

#include <QColor>
#include <QImage>
#include <QList>

namespace platform::ui {

// A row of segments, each a title or an image, drawn in the tint colour: a
// rounded outline with dividers, the selected segment filled with the tint
// and its title in white. A click on an enabled segment selects it and sends
// ControlEventValueChanged; setting the selection in code sends nothing. A
// momentary control reports the clicked segment (selectedSegmentIndex holds
// it while the actions run) and then shows no segment selected.
class SegmentedControl : public Control
{
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const QStringList &titles = {}, QWidget *parent = nullptr);

    int numberOfSegments() const { return int(m_segments.size()); }
    // An index beyond the end appends.
    void insertSegmentWithTitle(const QString &title, int index);
    void insertSegmentWithImage(const QImage &image, int index);
    // Leaves no segment and no selection.
    void removeAllSegments();
    QString titleForSegment(int index) const;
    void setImage(const QImage &image, int index);
    // A segment with an image shows it in place of its title.
    QImage imageForSegment(int index) const;
    // 0 (the default) shares the width left over by sized segments equally.
    void setWidth(double width, int index);
    double widthForSegment(int index) const;
    // The segment's area in the control's coordinates.
    QRectF segmentRect(int index) const;

    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    // As a click on the segment does (a screen reader's press): chosen and
    // reported unless it was chosen already; a momentary control reports
    // it and shows none chosen again.
    void selectSegmentByTheUser(int index);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

protected:
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Segment
    {
        QString title;
        QImage image;
        double width = 0;
    };
    int segmentAt(const QPointF &point) const;
    void insertSegment(Segment segment, int index);

    QList<Segment> m_segments;
    int m_selected = kNoSegment;
    int m_pressed = kNoSegment;
    bool m_momentary = false;
    QColor m_tint = QColor(0, 122, 255);
};

} // namespace platform::ui
