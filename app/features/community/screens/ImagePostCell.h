#pragma once

#include "app/features/community/screens/PicturePostCell.h"

// A picture that opens a web link outside the app on a tap. Only http and
// https links with a host open; any other target opens nothing.
class ImagePostCell : public PicturePostCell
{
    Q_OBJECT
public:
    explicit ImagePostCell(Style style = Style::Default, const QString &reuseIdentifier = kImagePostCell,
                           QWidget *parent = nullptr);

    void setFeedPost(const std::shared_ptr<FeedPostData> &post) override;
    QString imageTargetUrl() const { return m_imageTargetUrl; }
    void didTapGesture() override;

private:
    QString m_imageTargetUrl;
};
