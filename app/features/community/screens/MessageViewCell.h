#pragma once

#include "platform/tables/TableViewCell.h"

#include <QLabel>

// A message row of a community list ("No Posts" and the like): one centred
// line of plain text.
class MessageViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("MessageViewCell");

    explicit MessageViewCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                             QWidget *parent = nullptr);
    QLabel *label() const { return m_label; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_label = nullptr;
};

// A member row with counts and approve / decline buttons, kept for the
// community lists; no screen makes it yet.
class ProfileViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("ProfileViewCell");

    explicit ProfileViewCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                             QWidget *parent = nullptr);

    QWidget *profilePhotoImageView() const { return m_profilePhotoImageView; }
    QWidget *displayName() const { return m_displayName; }
    QWidget *actionButton() const { return m_actionButton; }
    QLabel *numOfPostsLabel() const { return m_numOfPostsLabel; }
    QLabel *numOfFollowersLabel() const { return m_numOfFollowersLabel; }
    QLabel *numOfFollowingLabel() const { return m_numOfFollowingLabel; }
    QWidget *approveButton() const { return m_approveButton; }
    QWidget *declineButton() const { return m_declineButton; }
    // Hides or shows the approve and decline buttons together.
    void hideApproveAndDecline(bool hide);

protected:
    void layoutSubviews() override;

private:
    QWidget *m_profilePhotoImageView = nullptr;
    QWidget *m_displayName = nullptr;
    QWidget *m_actionButton = nullptr;
    QLabel *m_numOfPostsLabel = nullptr;
    QLabel *m_numOfFollowersLabel = nullptr;
    QLabel *m_numOfFollowingLabel = nullptr;
    QWidget *m_approveButton = nullptr;
    QWidget *m_declineButton = nullptr;
};
