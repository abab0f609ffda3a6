#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace platform::ui {
class SegmentedControl;
}

// The bar above a form's keyboard and on top of its picker panels: a
// momentary "Previous" / "Next" control in black, a flexible space and a
// momentary "Done" in the form's amber (a darker tone where the tint
// needs it to read), on a background of the bar's tint.
// Without navigation the bar shows only "Done".
class FieldNavigationBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;

    FieldNavigationBar(const QColor &tint, bool showsNavigation, QWidget *parent = nullptr);

    QColor tintColor() const { return m_tint; }
    platform::ui::SegmentedControl *previousNextControl() const { return m_previousNext; }
    platform::ui::SegmentedControl *doneControl() const { return m_done; }

    // Segment 0 is Previous, 1 is Next.
    std::function<void(int segment)> onChangeField;
    std::function<void()> onDone;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_tint;
    platform::ui::SegmentedControl *m_previousNext = nullptr;
    platform::ui::SegmentedControl *m_done = nullptr;
};
