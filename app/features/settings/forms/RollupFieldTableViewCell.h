#pragma once

#include "app/features/settings/forms/FieldTableViewCell.h"

namespace platform::ui {
class ImageView;
}

// A row that shows a rollup's composed text; selecting it opens the
// sub-form.
class RollupFieldTableViewCell : public FieldTableViewCell
{
    Q_OBJECT

public:
    RollupFieldTableViewCell(Style style, const QString &reuseIdentifier);
    QLabel *rollupLabel() const { return m_rollupLabel; }

protected:
    void layoutFieldViews() override;

private:
    QLabel *m_rollupLabel = nullptr;
};

// A row with a circular picture (the avatar).
class ImageFieldTableViewCell : public FieldTableViewCell
{
    Q_OBJECT

public:
    static constexpr int kPictureSize = 40;

    ImageFieldTableViewCell(Style style, const QString &reuseIdentifier);
    platform::ui::ImageView *imageFieldImageView() const { return m_imageView; }

protected:
    void layoutFieldViews() override;

private:
    platform::ui::ImageView *m_imageView = nullptr;
};
