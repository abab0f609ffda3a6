#pragma once

#include "app/features/community/screens/PicturePostCell.h"
#include "platform/views/Image.h"

#include <functional>

// A badge or plan milestone picture; a tap hands the picture on show to
// clickImageBlock (the post detail shows it full screen).
class BadgePostCell : public PicturePostCell
{
    Q_OBJECT
public:
    using ClickImageBlock = std::function<void(const platform::ui::Image &image)>;

    explicit BadgePostCell(Style style = Style::Default, const QString &reuseIdentifier = kBadgePostCell,
                           QWidget *parent = nullptr);

    void setClickImageBlock(ClickImageBlock block) { m_clickImageBlock = std::move(block); }
    void didTapGesture() override;

protected:
    void prepareForReuse() override;

private:
    ClickImageBlock m_clickImageBlock;
};
