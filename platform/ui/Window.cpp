/*
 * Hosts the root controller's view and turns the window's show, hide and resize events into
 * appearance calls and new frames. Most methods walk one chain, from m_root through
 * presentedViewController(), so presented screens are handled along with the root. The window
 * shares ownership of the root alone and reaches the others through it.
 */
#include "platform/ui/Window.h"

#include "platform/ui/ViewController.h"
#include "platform/views/EscapeKey.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace platform::ui {

namespace {

QPointer<Window> &keyWindowSlot()
{
    // QPointer clears itself when the window is destroyed, so keyWindow() then answers nullptr
    // instead of a dangling pointer.
    static QPointer<Window> key;
    return key;
}

} // namespace

Window::Window(QWidget *parent) : QWidget(parent)
{
    resize(designSize());
}

Window::~Window()
{
    // The controllers may live on; their views must not die with us.
    for (ViewController *c = m_root.get(); c; c = c->presentedViewController()) {
        if (QWidget *v = c->viewIfLoaded(); v && v->parentWidget() == this)
            v->setParent(nullptr);
    }
}

void Window::setRootViewController(std::shared_ptr<ViewController> root)
{
    if (root == m_root)
        return;
    // While the window is hidden the swap makes no appearance calls; showEvent() makes them for
    // the new root later.
    const bool visible = isVisible();
    if (m_root) {
        if (visible) {
            m_root->beginAppearanceTransition(false, false);
            m_root->endAppearanceTransition();
        }
        if (QWidget *oldView = m_root->viewIfLoaded()) {
            oldView->hide();
            oldView->setParent(nullptr);
        }
    }
    m_root = std::move(root);
    if (!m_root)
        return;
    QWidget *rootView = m_root->view();
    rootView->setParent(this);
    rootView->setGeometry(rect());
    rootView->show();
    // Puts the root view beneath the window's other child widgets.
    rootView->lower();
    if (visible) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible()
{
    // Set before show(), so keyWindow() already answers this window while showEvent() runs the
    // screens' appearance hooks.
    keyWindowSlot() = this;
    show();
}

Window *Window::keyWindow()
{
    return keyWindowSlot();
}

ViewController *Window::topMostController() const
{
    ViewController *top = m_root.get();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void Window::fitViews()
{
    for (ViewController *c = m_root.get(); c; c = c->presentedViewController()) {
        // viewIfLoaded() keeps a resize from loading a view early.
        QWidget *v = c->viewIfLoaded();
        if (v && v->parentWidget() == this)
            v->setGeometry(rect());
    }
}

void Window::keyPressEvent(QKeyEvent *event)
{
    // One press leaves one screen: a held key's repeats leave no more.
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (event->key() == Qt::Key_Escape && plain) {
        if (event->isAutoRepeat() || EscapeKey::press(this)) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitViews();
    // Every screen of the chain that is not covered appears.
    for (ViewController *c = m_root.get(); c; c = c->presentedViewController()) {
        QWidget *v = c->viewIfLoaded();
        // isHidden() reads the view's own hidden flag.
        if (v && !v->isHidden())
            c->beginAppearanceTransition(true, false);
    }
    // A second loop, so no transition ends before all have begun.
    for (ViewController *c = m_root.get(); c; c = c->presentedViewController())
        c->endAppearanceTransition();
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return; // minimised: the screens stay where they are
    // Covered screens are not filtered out here; beginAppearanceTransition() ignores those that
    // have already disappeared.
    for (ViewController *c = m_root.get(); c; c = c->presentedViewController())
        c->beginAppearanceTransition(false, false);
    for (ViewController *c = m_root.get(); c; c = c->presentedViewController())
        c->endAppearanceTransition();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitViews();
}

} // namespace platform::ui
