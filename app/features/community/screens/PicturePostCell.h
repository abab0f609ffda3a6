#pragma once

#include "app/features/community/screens/PostCell.h"
#include "app/features/community/screens/PostImageView.h"

// What the image and badge posts share: the post's picture in the middle
// part, loaded through the image cache over a placeholder, and a tap on it.
// A row grows only for its own post's picture: a load that ends after the
// cell moved on to another post changes nothing, and a picture that does not
// load leaves the placeholder and no refresh.
class PicturePostCell : public PostCell
{
    Q_OBJECT
public:
    using PostCell::PostCell;

    void setFeedPost(const std::shared_ptr<FeedPostData> &post) override;
    PostImageView *postImageView();
    // What a tap on the picture does.
    virtual void didTapGesture() = 0;

protected:
    double postViewHeight(double width) const override;
    void layoutPostView(const QSize &size) override;

private:
    void makePictureView();
    QPointer<PostImageView> m_postImageView;
};
