#pragma once

#include "platform/views/View.h"

class QLabel;

namespace platform::ui {
class ImageView;
}

enum SuccessViewType : int {
    SuccessViewTypePosted = 0,
    SuccessViewTypeFavorited = 1,
};

// The transient "Posted" / "Favorited" badge: a rounded dark square with an
// icon over a caption, shown centred in a screen for one second.
class KovaSuccessView : public platform::ui::View
{
    Q_OBJECT
public:
    static constexpr double kShowDuration = 1.0;

    explicit KovaSuccessView(QWidget *parent = nullptr);

    // Shows a badge of `type` centred in `parentView`; it removes itself after
    // one second. Types other than the two keep the default "Posted" look.
    // Answers the badge, valid until it has removed itself.
    static KovaSuccessView *showInParentview(QWidget *parentView, int type);

    platform::ui::ImageView *imageView() const { return m_imageView; }
    QLabel *label() const { return m_label; }

private:
    platform::ui::ImageView *m_imageView = nullptr;
    QLabel *m_label = nullptr;
};
