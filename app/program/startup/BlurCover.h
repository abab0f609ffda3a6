#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

// The cover laid over the window while the app is in the background, so a
// task switcher's picture shows nothing readable: a picture of the window
// under a blur, filling it, above everything else. One view, made on first
// use and only added and removed afterwards. The blurred picture reaches
// past the view's edges (the view clips it): a blur fades out towards the
// edges of what it blurs, and the window's sharp content would show through
// there. Main thread only.
class BlurCover
{
public:
    BlurCover();
    ~BlurCover();
    BlurCover(const BlurCover &) = delete;
    BlurCover &operator=(const BlurCover &) = delete;

    // Lays the view over `window` (again, when it already covers it: still
    // one view, with a fresh picture of what lies beneath).
    void cover(QWidget *window);
    // Takes the view out of its window; nothing when it covers none.
    void uncover();

    // The view; nullptr until the first cover().
    QWidget *view() const;

private:
    std::unique_ptr<QWidget> m_view;
    QLabel *m_picture = nullptr; // child of m_view
};
