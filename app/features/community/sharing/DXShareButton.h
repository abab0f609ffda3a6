#pragma once

#include "platform/views/Button.h"

#include <QRect>

// A platform button of the share sheet: a 40 x 40 icon centred 15 points
// from the top, the title in the system font of 12 points, black and
// centred, on one line 29 points above the bottom edge.
class DXShareButton : public platform::ui::Button
{
    Q_OBJECT
public:
    explicit DXShareButton(QWidget *parent = nullptr);
    explicit DXShareButton(const QRect &frame, QWidget *parent = nullptr);

    QRect imageRectForContentRect(const QRect &contentRect) const;
    QRect titleRectForContentRect(const QRect &contentRect) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
