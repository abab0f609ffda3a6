#pragma once

#include "app/services/community/CommunityRecords.h"
#include "app/screenkit/widgets/TapLinkLabel.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QPointer>

#include <memory>

class KovaCommunityBaseViewController;

// One comment of a post in the post detail: the commenter's avatar and
// name, the comment's age and its text. A tap on the name opens the
// commenter's profile through the screen showing the cell; the text takes
// no taps.
class CommentTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("CommentTableViewCell");

    explicit CommentTableViewCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                                  QWidget *parent = nullptr);

    std::shared_ptr<KovaComment> comment() const { return m_comment; }
    void setComment(const std::shared_ptr<KovaComment> &comment);
    KovaCommunityBaseViewController *controller() const { return m_controller.data(); }
    void setController(KovaCommunityBaseViewController *controller);

    platform::ui::ImageView *profileImageView() const { return m_profileImageView; }
    TapLinkLabel *authorNameLabel() const { return m_authorNameLabel; }
    QLabel *timeAgoLabel() const { return m_timeAgoLabel; }
    TapLinkLabel *commentsLabel() const { return m_commentsLabel; }

    double preferredHeight(double width) const override;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<KovaComment> m_comment;
    QPointer<KovaCommunityBaseViewController> m_controller;
    platform::ui::ImageView *m_profileImageView = nullptr;
    TapLinkLabel *m_authorNameLabel = nullptr;
    QLabel *m_timeAgoLabel = nullptr;
    TapLinkLabel *m_commentsLabel = nullptr;
};
