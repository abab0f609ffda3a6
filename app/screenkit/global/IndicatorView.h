#pragma once

#include "platform/views/ActivityIndicatorView.h"

// The app's busy spinner: the platform's large spinner, which can sit in a
// lock view (tag kLockViewTag) that covers its parent and takes the
// parent's touches while the spinner turns. Main thread only.
class IndicatorView : public platform::ui::ActivityIndicatorView
{
    Q_OBJECT
public:
    static constexpr int kLockViewTag = 9191;

    explicit IndicatorView(QWidget *parent = nullptr);

    // A large spinner in the app's dark blue, placed in `parent` (through a
    // lock view when `lockScreen`), stopped and so hidden.
    static IndicatorView *laxIndicatorViewInParent(QWidget *parent, bool lockScreen = false);
    // The same in the first child of the key window (of the first top-level
    // window when none is key); nullptr when there is none.
    static IndicatorView *laxIndicatorViewInDefaultParent();
    // Adds `indicatorView` to `parent`, 28 x 28 and kept centred in it.
    static void addIndicatorView(IndicatorView *indicatorView, QWidget *parent);
    // Covers `parent` with a clear lock view (kept to its size) holding a
    // dark rounded square and `indicatorView`, both centred.
    static void lockParentView(QWidget *parent, IndicatorView *indicatorView);

    // Starting shows the lock view around the spinner; stopping hides it.
    void startAnimating();
    void stopAnimating();

private:
    QWidget *lockView() const;
};
