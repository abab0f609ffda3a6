#pragma once

#include "app/features/community/sharing/DXShareModel.h"
#include "app/features/community/sharing/DXSharePlatform.h"

#include "platform/views/View.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class DXShareButton;

namespace platform::ui {
class Button;
}

// The share sheet: a white panel of platform buttons that slides up from
// the bottom of the key window over a dimmed screen, and reports the tapped
// platform's number to its owner.
//
// The block runs once the sheet has gone (the close animation has ended
// and the sheet has left the window), so an owner can present a screen from
// it at once. A tap on the dimmed area closes the sheet and reports
// nothing; a tap on the panel between the buttons does nothing, and so do
// Cancel under the buttons and the Escape key. The social
// network (2) is offered only while a social session is installed: by
// default the sheet shows Community, and Facebook after it when there is a
// session. Each share makes a new sheet; it deletes itself after closing.
// Animations run on the platform clock. Main thread only.
class DXShareView : public platform::ui::View
{
    Q_OBJECT
public:
    using ShareBlock = std::function<void(unsigned sharePlatform)>;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr int kButtonWidth = 150;
    static constexpr int kButtonHeight = 100;
    static constexpr int kCancelHeight = 44;
    // The row of platform buttons and Cancel below it.
    static constexpr int kPanelHeight = kButtonHeight + kCancelHeight;
    static constexpr double kDimAlpha = 0.4;

    explicit DXShareView(QWidget *parent = nullptr);
    explicit DXShareView(const QList<unsigned> &shareTypes);
    ~DXShareView() override;

    void setShareBlock(ShareBlock block) { m_shareBlock = std::move(block); }
    // The platform numbers to show, in order; unset means the default.
    void setShareTypes(const QList<unsigned> &types) { m_shareTypes = types; }
    std::optional<QList<unsigned>> shareTypes() const { return m_shareTypes; }
    // Community, then Facebook when a social session is installed.
    static QList<unsigned> defaultShareTypes();

    // Builds the platforms and buttons, keeps the model and content type,
    // and slides the sheet in over the key window (nothing without one).
    void showShareViewWithDXShareModel(const DXShareModel &model, unsigned contentType);
    // Slides the sheet out and takes it off the window; nothing when it is
    // already closing.
    void closeShareView();
    // A platform button's action: closes, then reports the button's platform.
    void clickShare(DXShareButton *button);
    // Whether the dismiss tap takes a touch on `touched`: not on the panel
    // or anything in it.
    bool gestureRecognizerShouldReceiveTouch(const QWidget *touched) const;

    // The steps of showing, in order.
    void setUpPlatformsItems();
    // A new platform with the icon table's image for `name`.
    DXSharePlatform platformForName(const QString &name) const;
    void addNewPlatform(const std::optional<DXSharePlatform> &platform);
    void setupUI();

    // The white panel, made on first read just below the window's bottom.
    QWidget *bottomPopView();
    const QList<DXSharePlatform> &platformArray() const { return m_platformArray; }
    const QList<DXShareButton *> &buttonArray() const { return m_buttonArray; }
    platform::ui::Button *cancelButton() const { return m_cancelButton; }
    const DXShareModel &shareModel() const { return m_shareModel; }
    unsigned shareConentType() const { return m_shareConentType; }
    const QHash<QString, QString> &shareImageNames() const { return m_shareImageNames; }
    // The dimming layer over the screen behind the panel.
    QWidget *dimView() const { return m_dimView; }
    bool isClosing() const { return m_closing; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void closeThen(std::function<void()> then);
    QSize screenSize() const;

    ShareBlock m_shareBlock;
    QPointer<QWidget> m_bottomPopView;
    QPointer<QWidget> m_dimView;
    QList<DXSharePlatform> m_platformArray;
    QList<DXShareButton *> m_buttonArray;
    QPointer<platform::ui::Button> m_cancelButton;
    DXShareModel m_shareModel;
    unsigned m_shareConentType = 0;
    std::optional<QList<unsigned>> m_shareTypes;
    QHash<QString, QString> m_shareImageNames;
    bool m_closing = false;
};
