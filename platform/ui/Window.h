#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

namespace platform::ui {

class ViewController;

// The app's top-level window: 320 x 568 points by default (the size every
// screen is designed for), resizable. It shows its root controller's view
// over its whole area, with the presented screens above it, and tells the
// root when it appears and disappears as the window is shown and hidden.
// Escape that no control took presses what leaves the screen or sheet on
// top (EscapeKey): Cancel, Back or Close.
class Window : public QWidget
{
    Q_OBJECT

public:
    static QSize designSize() { return {320, 568}; }

    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return m_root; }
    // The old root disappears (when shown) and leaves; the new one fills the
    // window and appears when the window is visible.
    void setRootViewController(std::shared_ptr<ViewController> root);

    // Shows the window and makes it the one keyWindow() answers.
    void makeKeyAndVisible();
    static Window *keyWindow();

    // The root followed through its presented screens to the last one;
    // nullptr without a root.
    ViewController *topMostController() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitViews();

    std::shared_ptr<ViewController> m_root;
};

} // namespace platform::ui
