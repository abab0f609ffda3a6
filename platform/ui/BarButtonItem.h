#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {

// A button of a navigation bar: a title or an image (or a custom widget)
// and an action run on tap. Changes show at once on the bar that carries it.
class BarButtonItem : public QObject
{
    Q_OBJECT

public:
    enum class Style { Plain, Done };
    // The standard buttons the app uses, with their usual captions.
    enum class SystemItem { Done, Cancel, Edit, Save, Add, Refresh };
    enum class State { Normal, Disabled };

    static std::shared_ptr<BarButtonItem> withTitle(const QString &title, std::function<void()> action,
                                                    Style style = Style::Plain);
    static std::shared_ptr<BarButtonItem> withImage(const QPixmap &image, std::function<void()> action);
    static std::shared_ptr<BarButtonItem> withSystemItem(SystemItem item, std::function<void()> action);
    // The bar shows `view` in place of a button; the item owns the widget.
    static std::shared_ptr<BarButtonItem> withCustomView(QWidget *view);

    ~BarButtonItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    Style style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Invalid means the bar's tint colour.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    // The title's font for a state; the disabled state falls back to the
    // normal one, and that to the bar's default (an invalid-family font).
    QFont titleFont(State state) const;
    void setTitleFont(const QFont &font, State state);
    QWidget *customView() const { return m_customView; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // A numeric badge over the button: the value in white on the badge
    // colour, its top-left corner at `badgeOrigin` of the button (points),
    // `badgePadding` around the text. No badge for an empty value, nor for
    // "0" while the badge hides at zero. Plain text.
    QString badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString &value);
    QColor badgeBackgroundColor() const { return m_badgeBackgroundColor; }
    void setBadgeBackgroundColor(const QColor &color);
    QPoint badgeOrigin() const { return m_badgeOrigin; }
    void setBadgeOrigin(const QPoint &origin);
    int badgePadding() const { return m_badgePadding; }
    void setBadgePadding(int padding);
    bool shouldHideBadgeAtZero() const { return m_shouldHideBadgeAtZero; }
    void setShouldHideBadgeAtZero(bool hide);
    // Whether the badge shows now, by the rules above.
    bool isBadgeShown() const;

    // What a tap does; nothing while disabled.
    void trigger();

signals:
    void changed();

private:
    BarButtonItem() = default;

    QString m_title;
    QPixmap m_image;
    Style m_style = Style::Plain;
    bool m_enabled = true;
    QColor m_tintColor;
    std::optional<QFont> m_normalFont;
    std::optional<QFont> m_disabledFont;
    QPointer<QWidget> m_customView;
    std::function<void()> m_action;
    QString m_badgeValue;
    QColor m_badgeBackgroundColor = QColor(255, 0, 0);
    QPoint m_badgeOrigin;
    int m_badgePadding = 6;
    bool m_shouldHideBadgeAtZero = true;
};

} // namespace platform::ui
