#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

namespace platform {
class Timer;
}

namespace platform::ui {

// The platform's busy spinner: twelve spokes, the brightest one stepping
// round while it animates. Hidden while stopped unless hidesWhenStopped is
// turned off. Steps run on platform::Clock::current() timers, so a manual
// clock drives them in tests. Scale it like any view, through
// ViewLayer::setTransform. It takes no touches. Main thread only.
class ActivityIndicatorView : public QWidget
{
    Q_OBJECT

public:
    // WhiteLarge is 37 points square; White and Gray are 20.
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White, QWidget *parent = nullptr);
    ~ActivityIndicatorView() override;

    Style style() const { return m_style; }
    // Resizes the view to the style's size and takes the style's colour.
    void setStyle(Style style);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    // Starting shows the view; both are harmless when repeated.
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    // The spoke drawn brightest, 0 to 11; it advances while animating.
    int leadingSpoke() const { return m_leadingSpoke; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void step();

    Style m_style;
    QColor m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
    int m_leadingSpoke = 0;
    std::shared_ptr<platform::Timer> m_timer;
};

} // namespace platform::ui
