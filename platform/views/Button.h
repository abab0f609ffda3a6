#pragma once

#include "platform/views/Image.h"
#include "platform/views/ViewStyle.h"

#include <QAbstractButton>
#include <QFont>
#include <QHash>

namespace platform::ui {

// Control states as the phone numbers them; combinations are or-ed.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0, // pressed
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// A push button with a title, title colour, image and background image per
// control state, plus the view look (background colour, rounded corners,
// border, gradient). A value missing for the current state falls back as on
// the phone: the exact state, then highlighted, disabled or selected alone
// (those present in the state, in that order), then normal.
// Taps are Qt's clicked() signal; the hit test honours HitArea insets while
// the button is enabled and visible. Image on the left of the title, the pair
// centred; titles are plain text in the bundled system font (15 points
// unless set).
class Button : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Button(QWidget *parent = nullptr);

    unsigned state() const;

    void setTitle(const QString &title, unsigned state = ControlStateNormal);
    QString titleForState(unsigned state) const;
    QString currentTitle() const { return titleForState(this->state()); }

    void setTitleColor(const QColor &color, unsigned state = ControlStateNormal);
    QColor titleColorForState(unsigned state) const;
    QColor currentTitleColor() const { return titleColorForState(state()); }

    void setImage(const Image &image, unsigned state = ControlStateNormal);
    Image imageForState(unsigned state) const;
    Image currentImage() const { return imageForState(state()); }

    void setBackgroundImage(const Image &image, unsigned state = ControlStateNormal);
    Image backgroundImageForState(unsigned state) const;
    Image currentBackgroundImage() const { return backgroundImageForState(state()); }

    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // Colours template images.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

    const ViewStyle &viewStyle() const { return m_style; }
    void setViewStyle(const ViewStyle &style);
    void setBackgroundColor(const QColor &color);
    void setCornerRadius(double radius);
    void setBorder(double width, const QColor &color);

    // The room between the image and the title; none unless set, as on the
    // phone.
    double imageTitleSpacing() const { return m_imageTitleSpacing; }
    void setImageTitleSpacing(double spacing);

    QSize sizeHint() const override;

    // The box the title is drawn in, centred, within `contentRect` (the
    // button's rect): as paintEvent draws it, after the image, the pair
    // centred when it fits, else from the left edge. A button that draws
    // its title elsewhere says where by overriding it.
    virtual QRect titleRectForContentRect(const QRect &contentRect) const;

protected:
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    template <typename T>
    T lookup(const QHash<unsigned, T> &values, unsigned state) const;

    QHash<unsigned, QString> m_titles;
    QHash<unsigned, QColor> m_titleColors;
    QHash<unsigned, Image> m_images;
    QHash<unsigned, Image> m_backgroundImages;
    QFont m_titleFont;
    QColor m_tint;
    bool m_selected = false;
    double m_imageTitleSpacing = 0;
    ViewStyle m_style;
};

} // namespace platform::ui
