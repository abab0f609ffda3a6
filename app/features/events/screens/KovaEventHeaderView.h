#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

// The Events tab's header: "5K Events" with the "K" in a colour, over a
// line inviting the user to sign up for a race.
class KovaEventHeaderView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 80;

    explicit KovaEventHeaderView(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Stores the colour and rebuilds the title.
    void setColor(const QColor &color);
    // "5" white, "K " in `color`, "Events" white, 32 points.
    static QString titleWithColor(const QColor &color);

    QLabel *mainLabel() const { return m_mainLabel; }
    QLabel *subLabel() const { return m_subLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_color;
    QPointer<QLabel> m_mainLabel;
    QPointer<QLabel> m_subLabel;
};
