/*
 * Shows a signed-out header and leaves the sign-in itself to its owner, which supplies the action
 * as a callback.
 */
#pragma once

#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QPointer>

#include <functional>

// The Community tab's header while signed out: an avatar placeholder over a
// "Sign In" button.
class KovaSigninHeaderView : public platform::ui::View
{
    Q_OBJECT
public:
    static inline const QString kSignInTitle = QStringLiteral("Sign In");
    explicit KovaSigninHeaderView(const QRect &frame, QWidget *parent = nullptr);

    platform::ui::ImageView *headerImageView() const { return m_headerImageView; }
    platform::ui::Button *signinButton() const { return m_signinButton; }
    // Holds one callback: a new one replaces the last, and an empty one turns the click off.
    // Whatever it captures must outlive this view or be guarded.
    void setSigninBlock(std::function<void()> block) { m_signinBlock = std::move(block); }
    void didClickSigninButton();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<platform::ui::ImageView> m_headerImageView;
    QPointer<platform::ui::Button> m_signinButton;
    std::function<void()> m_signinBlock;
};
