#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <optional>

namespace platform::ui {

// One tab's button: title, normal and selected images, badge and title
// colours. Changes show at once on the bar.
class TabBarItem : public QObject
{
    Q_OBJECT

public:
    enum class State { Normal, Selected };
    // Template images are tinted (grey when normal, the bar's tint when
    // selected); original images are drawn with their own colours.
    enum class Rendering { Template, Original };

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QPixmap image() const { return m_image; }
    Rendering imageRendering() const { return m_imageRendering; }
    void setImage(const QPixmap &image, Rendering rendering = Rendering::Template);
    // The normal image when none is set.
    QPixmap selectedImage() const { return m_selectedImage.isNull() ? m_image : m_selectedImage; }
    Rendering selectedImageRendering() const
    {
        return m_selectedImage.isNull() ? m_imageRendering : m_selectedImageRendering;
    }
    void setSelectedImage(const QPixmap &image, Rendering rendering = Rendering::Template);

    // A null or empty value shows no badge. Plain text.
    QString badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString &value);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The title colour in a state: this item's own, else every item's
    // default, else the bar's colours. An invalid colour clears a setting.
    std::optional<QColor> titleColor(State state) const;
    void setTitleColor(const QColor &color, State state);
    static std::optional<QColor> defaultTitleColor(State state);
    static void setDefaultTitleColor(const QColor &color, State state);

signals:
    void changed();

private:
    QString m_title;
    QPixmap m_image;
    Rendering m_imageRendering = Rendering::Template;
    QPixmap m_selectedImage;
    Rendering m_selectedImageRendering = Rendering::Template;
    QString m_badgeValue;
    int m_tag = 0;
    std::optional<QColor> m_normalTitleColor;
    std::optional<QColor> m_selectedTitleColor;
};

} // namespace platform::ui
