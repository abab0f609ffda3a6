#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace movaramfa {

class MovaraWebAuthenticationErrorViewDelegate
{
public:
    virtual ~MovaraWebAuthenticationErrorViewDelegate() = default;
    virtual void refresh() = 0;
};

// The sign-in screen's load-error view: a white page with the message
// centred above a 50 by 50 refresh glyph that sits in the exact centre; the
// message wraps onto as many lines as it needs, 50 points from each side,
// its last line 50 points above the glyph.
class MovaraWebAuthenticationErrorView : public QWidget
{
public:
    static constexpr int kButtonSize = 50;
    static constexpr int kMargin = 50;

    explicit MovaraWebAuthenticationErrorView(QWidget *parent = nullptr);

    // Held weakly: a tap after the screen has gone does nothing.
    void setDelegate(const std::weak_ptr<MovaraWebAuthenticationErrorViewDelegate> &delegate) { m_delegate = delegate; }
    QLabel *errorMessageLabel() const { return m_label; }
    QPushButton *refreshButton() const { return m_button; }

    // The glyph's colour (the screen gives it the layout's theme colour).
    void setRefreshTitleColor(const QColor &color);
    QColor refreshTitleColor() const { return m_glyphColor; }

    // The refresh button's action.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUI();
    void setupAutoLayout();

    QLabel *m_label;
    QPushButton *m_button;
    QColor m_glyphColor;
    std::weak_ptr<MovaraWebAuthenticationErrorViewDelegate> m_delegate;
};

} // namespace movaramfa
