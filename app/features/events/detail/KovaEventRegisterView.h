#pragma once

#include "platform/views/View.h"

#include <QPointer>

#include <functional>

namespace platform::ui {
class Button;
}

// The register bar fixed at the bottom of the detail page: "Register Now"
// on a round orange button while registration is open; otherwise
// "Registration Unavailable" on a pale grey bar with square corners,
// disabled, so a tap does nothing.
class KovaEventRegisterView : public platform::ui::View
{
    Q_OBJECT
public:
    explicit KovaEventRegisterView(QWidget *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    std::function<void()> selectBlock() const { return m_selectBlock; }
    void setSelectBlock(std::function<void()> block) { m_selectBlock = std::move(block); }

    platform::ui::Button *registerButton();
    void didClickRegisterButton();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    bool m_enabled = false;
    std::function<void()> m_selectBlock;
    QPointer<platform::ui::Button> m_registerButton;
    QPointer<platform::ui::View> m_lineView;
};
