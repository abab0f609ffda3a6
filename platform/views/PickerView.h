#pragma once

#include "platform/views/PaintedText.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

namespace platform {
class Timer;
}

namespace platform::ui {

class PickerView;

// Where a picker takes its wheels and rows from.
class PickerViewDataSource
{
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView &pickerView) = 0;
    virtual int numberOfRowsInComponent(PickerView &pickerView, int component) = 0;
};

// How a picker draws its wheels and whom it tells of a turn. Every
// operation has a default: equal widths, empty titles, no reaction.
class PickerViewDelegate
{
public:
    virtual ~PickerViewDelegate() = default;
    // Points; 0 or less shares the width left equally.
    virtual double widthForComponent(PickerView &, int) { return 0; }
    virtual QString titleForRow(PickerView &, int, int) { return QString(); }
    // The user brought `row` of `component` to rest under the selection bar.
    // Not called for selectRow().
    virtual void didSelectRow(PickerView &, int, int) {}
};

// Wheels of rows side by side, the selected row of each resting in the
// middle band. The user turns a wheel by dragging it up or down (it comes to
// rest on the nearest row) or by the mouse wheel (one row a notch); a turn
// that ends on another row tells the delegate. An animated selectRow()
// glides there on Clock::current() over kAnimationDuration seconds. Tab
// reaches the picker, which rings one wheel: the up and down arrow keys turn
// it a row, Page Up and Page Down five, Home and End to its ends, and the
// left and right arrow keys ring the wheel beside it (a click on a wheel
// rings it too). Screen readers know it as a spin box named by its
// accessible name, its value the selected rows (ControlAccessible). Data
// source and delegate are not owned and must outlive the picker's use of
// them (clear them with nullptr). Main thread only.
class PickerView : public QWidget, public PaintsOwnText
{
    Q_OBJECT

public:
    static constexpr double kRowHeight = 36.0;
    static constexpr double kAnimationDuration = 0.25;

    explicit PickerView(QWidget *parent = nullptr);
    ~PickerView() override;

    void setDataSource(PickerViewDataSource *dataSource);
    void setDelegate(PickerViewDelegate *delegate);

    // Reads the wheels and rows again, keeping each selection in range.
    void reloadAllComponents();

    int numberOfComponents() const { return int(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    // The component's width as laid out now, in points.
    double widthForComponent(int component) const;
    // The wheel's area in the picker's coordinates.
    QRect rectForComponent(int component) const;
    // -1 for a wheel that does not exist or has no rows.
    int selectedRowInComponent(int component) const;
    QString titleForRow(int row, int component) const;
    // Rows out of range are clamped; the delegate is not told.
    void selectRow(int row, int component, bool animated);
    // Whether a wheel is still gliding.
    bool isAnimating() const;

    // Row titles and the selection band's lines; white by default, for
    // wheels over dark screens (DatePicker makes them black).
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // The row titles in sight, each in the row it is drawn in.
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Wheel
    {
        int rows = 0;
        int selected = 0;
        double offset = 0;       // rows; the row at the middle band, fractional while moving
        double animFrom = 0;
        double animTo = 0;
        double animStart = -1;   // clock time; < 0: not animating
    };

    int componentAt(const QPoint &pos) const;
    QFont rowFont() const;
    // The rows of a wheel drawn at its offset, the first and last in sight
    // (partly, at the edges) and each row's place.
    std::pair<int, int> rowsInSight(int component) const;
    QRectF rowRect(int component, int row) const;
    // A row's title colour at its place: the text colour, faded as the row
    // slips out of sight.
    QColor rowColour(const QRectF &place) const;
    void settle(int component, int row, bool tell);
    void stepAnimations();

    PickerViewDataSource *m_dataSource = nullptr;
    PickerViewDelegate *m_delegate = nullptr;
    QList<Wheel> m_wheels;
    QList<double> m_widths;
    int m_dragComponent = -1;
    int m_keyComponent = 0; // the wheel the keys turn
    double m_dragStartY = 0;
    double m_dragStartOffset = 0;
    std::shared_ptr<Timer> m_animationTimer;
    QColor m_textColor = Qt::white;
};

} // namespace platform::ui
