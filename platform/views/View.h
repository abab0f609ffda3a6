#pragma once

#include "platform/views/ViewStyle.h"

#include <QWidget>

class QPainter;

namespace platform::ui {

// A plain view placed by frame (setGeometry) that paints its ViewStyle:
// background, gradient, rounded corners and border. Subclasses draw their
// own content in drawContent(), between the background and the border.
class View : public QWidget
{
    Q_OBJECT
public:
    explicit View(QWidget *parent = nullptr);
    View(const QRect &frame, QWidget *parent);

    const ViewStyle &viewStyle() const { return m_style; }
    void setViewStyle(const ViewStyle &style);

    QColor backgroundColor() const { return m_style.backgroundColor; }
    void setBackgroundColor(const QColor &color);
    double cornerRadius() const { return m_style.cornerRadius; }
    void setCornerRadius(double radius);
    void setBorder(double width, const QColor &color);
    void setGradient(const Gradient &gradient);
    bool clipsToBounds() const { return m_style.clipsToBounds; }
    void setClipsToBounds(bool clips);

protected:
    virtual void drawContent(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateClipMask();

    ViewStyle m_style;
};

} // namespace platform::ui
