#pragma once

#include "platform/tables/TableViewCell.h"

#include <QLabel>
#include <QPointer>

#include <functional>

namespace platform::ui {
class Button;
class ImageView;
class Switch;
} // namespace platform::ui

// The switch a settings row carries as its accessory, set to `on`; each
// change by the user calls `changed` with the new state.
platform::ui::Switch *settingsRowSwitch(QObject *receiver, const QString &title, bool on,
                                        std::function<void(bool on)> changed);

// The signed-out account row: a rounded, bordered "Sign In" button that
// calls `signIn` (the row itself does nothing).
class SignInTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    SignInTableViewCell(Style style, const QString &reuseIdentifier);

    platform::ui::Button *signBtn() const { return m_signBtn; }
    std::function<void()> signIn;
    // Border and title in the current trainer's header colour.
    void updateUIForCurrentTrainer();
    void signInClicked();

protected:
    void layoutSubviews() override;

private:
    platform::ui::Button *m_signBtn = nullptr;
};

// The signed-in account row: a round photo, the display name and the
// e-mail line.
class UserHeaderCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    UserHeaderCell(Style style, const QString &reuseIdentifier);

    platform::ui::ImageView *userHeaderPhotoImgView() const { return m_photo; }
    QLabel *userNameLabel() const { return m_nameLabel; }
    QLabel *emailLabel() const { return m_emailLabel; }

protected:
    void layoutSubviews() override;

private:
    platform::ui::ImageView *m_photo = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_emailLabel = nullptr;
};

// The weight row: the weight text and its own trainer-tinted arrow.
class EditWeightTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    EditWeightTableViewCell(Style style, const QString &reuseIdentifier);

    QLabel *weightLabel() const { return m_weightLabel; }
    platform::ui::ImageView *rightArrowImgView() const { return m_arrow; }
    void updateUIForCurrentTrainer();

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_weightLabel = nullptr;
    platform::ui::ImageView *m_arrow = nullptr;
};
