#pragma once

#include "platform/ui/ViewController.h"

// A screen that redraws itself with the current trainer's skin when
// "KOVA_TRAINER_RESKIN" arrives: it marks itself dirty and runs its own
// appearance code again (where a derived screen re-reads the skin), then asks
// its view to repaint. It listens from its view's loading until it dies.
// Main thread only.
class TrainerSkinView : public platform::ui::ViewController
{
    Q_OBJECT

public:
    TrainerSkinView() = default;
    ~TrainerSkinView() override;

    bool isDirty() const { return m_isDirty; }
    void setIsDirty(bool dirty) { m_isDirty = dirty; }

    // Portrait only (orientation value 1).
    static bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }

protected:
    void viewDidLoad() override;
    // The skin changed: dirty, the appearance code once (not animated), a
    // repaint.
    virtual void viewNeedsReskinning();

private:
    bool m_isDirty = false;
};
