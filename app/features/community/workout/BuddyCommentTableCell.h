#pragma once

#include "platform/tables/IndexPath.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>

// Receives the buttons of a BuddyCommentTableCell; each operation is
// optional (the defaults do nothing).
class BuddyCommentTableCellDelegate
{
public:
    virtual ~BuddyCommentTableCellDelegate() = default;
    virtual void viewBuddyProfileAtIndexPath(const platform::ui::IndexPath &) {}
    virtual void viewWorkoutForIndexPath(const platform::ui::IndexPath &) {}
};

// A member's row: picture, display name, and below it a comment or the
// high-five line. The two buttons ask the delegate to show the member's
// profile or workout; screens that make the whole row the tap target
// disable and hide them (configureAsWholeRowTarget).
class BuddyCommentTableCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("Cell");
    static inline const QString kPlaceholderImage = QStringLiteral("img_avatar");

    explicit BuddyCommentTableCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                                   QWidget *parent = nullptr);

    platform::ui::ImageView *buddyImageView() const { return m_buddyImageView; }
    QLabel *buddyDisplayNameLabel() const { return m_buddyDisplayNameLabel; }
    QLabel *highFiveCommentLabel() const { return m_highFiveCommentLabel; }
    platform::ui::Button *viewBuddyProfileButton() const { return m_viewBuddyProfileButton; }
    platform::ui::Button *buddyActionButton() const { return m_buddyActionButton; }

    platform::ui::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::ui::IndexPath &indexPath) { m_indexPath = indexPath; }
    BuddyCommentTableCellDelegate *commentCellDelegate() const { return m_delegate; }
    void setCommentCellDelegate(BuddyCommentTableCellDelegate *delegate) { m_delegate = delegate; }

    // Shows a member: name, line below it, picture from pictureUrl (the
    // placeholder while it loads or when there is none).
    void showMember(const QString &displayName, const QString &line, const QString &pictureUrl);
    // Profile button disabled, action button hidden, grey selection, no
    // delegate: the row itself is tapped.
    void configureAsWholeRowTarget();

    void viewBuddyProfile();
    void viewWorkout();

protected:
    void layoutSubviews() override;

private:
    platform::ui::ImageView *m_buddyImageView = nullptr;
    QLabel *m_buddyDisplayNameLabel = nullptr;
    QLabel *m_highFiveCommentLabel = nullptr;
    platform::ui::Button *m_viewBuddyProfileButton = nullptr;
    platform::ui::Button *m_buddyActionButton = nullptr;
    platform::ui::IndexPath m_indexPath{0, 0};
    BuddyCommentTableCellDelegate *m_delegate = nullptr;
};
