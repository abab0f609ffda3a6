#include "platform/views/AlertView.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/views/AlertBackdrop.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/PlainText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace platform::ui {

namespace {

// Main thread only, like the alerts themselves.
QList<QPointer<AlertView>> &shownAlerts()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

QLabel *plainLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText); // server and user texts are never markup
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QWidget *parent)
    : QDialog(parent)
    , m_delegate(delegate)
{
    build();
    setTitle(title);
    setMessage(message);
    if (!cancelButtonTitle.isEmpty())
        m_cancelIndex = addButtonWithTitle(cancelButtonTitle);
    for (const QString &other : otherButtonTitles)
        addButtonWithTitle(other);
}

AlertView::AlertView(const AlertSpec &spec, QWidget *parent)
    : AlertView(spec.title, spec.message, spec.delegate, spec.cancelButtonTitle, spec.otherButtonTitles, parent)
{
    setAlertViewStyle(spec.style);
}

namespace {

// The window an alert without a parent shows over: the active window, else
// the first visible main window.
QWidget *appWindow()
{
    QWidget *active = QApplication::activeWindow();
    if (active && active->windowType() == Qt::Window)
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

} // namespace

AlertView::~AlertView()
{
    shownAlerts().removeAll(this);
    leaveWindow();
}

void AlertView::showOnMainThread(const AlertSpec &spec, std::function<void(AlertView &)> configure)
{
    auto build = [spec, configure = std::move(configure)] {
        auto *alert = new AlertView(spec);
        if (configure)
            configure(*alert);
        alert->show();
    };
    if (Dispatch::isMainThread())
        build();
    else
        Dispatch::runOnMainThread(std::move(build));
}

QList<AlertView *> AlertView::visibleAlerts()
{
    QList<AlertView *> result;
    for (const QPointer<AlertView> &alert : shownAlerts()) {
        if (alert)
            result << alert.data();
    }
    return result;
}

void AlertView::build()
{
    setObjectName(QStringLiteral("alertView"));
    // A dialog of the window it shows over (transient for it, modal) that
    // draws all of itself: no title bar of the desktop's, so no minimise,
    // maximise or close buttons the phone's alert never had.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The phone's alert: white, with flat blue buttons over hairlines, not
    // the desktop's grey push buttons.
    setStyleSheet(QStringLiteral(
        "QDialog#alertView { background: white; }"
        "QLabel { color: black; }"
        "QPushButton { background: white; border: none; border-top: 1px solid rgb(219, 219, 223); "
        "font-size: 17px; min-height: 44px; }"
        "QPushButton:pressed { background: rgb(229, 229, 234); }"
        "QPushButton[keyboardFocus=\"true\"] { background: rgb(229, 239, 255); }"));
    setMinimumWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 18, 16, 12);
    layout->setSpacing(8);

    m_titleLabel = plainLabel(QStringLiteral("title"), this);
    m_titleLabel->setFont(BundledFont::boldSystemFont(17));
    m_messageLabel = plainLabel(QStringLiteral("message"), this);
    m_messageLabel->setFont(BundledFont::systemFont(13));
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->hide();
    m_buttonArea = new QWidget(this);
    m_buttonArea->setObjectName(QStringLiteral("buttons"));

    layout->addWidget(m_titleLabel);
    layout->addWidget(m_messageLabel);
    layout->addWidget(m_textField);
    layout->addWidget(m_buttonArea);
}

QString AlertView::title() const
{
    return m_titleLabel->text();
}

void AlertView::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    m_titleLabel->setVisible(!title.isEmpty());
}

QString AlertView::message() const
{
    return m_messageLabel->text();
}

void AlertView::setMessage(const QString &message)
{
    m_messageLabel->setText(message);
    m_messageLabel->setVisible(!message.isEmpty());
}

int AlertView::addButtonWithTitle(const QString &title)
{
    const int index = int(m_buttons.size());
    auto *button = new QPushButton(literalButtonText(title), m_buttonArea);
    button->setObjectName(QStringLiteral("button%1").arg(index));
    // Tab reaches it (a click leaves the focus where it is), space and
    // Return press it; not a default button, so Return elsewhere presses
    // nothing.
    button->setAutoDefault(false);
    KeyboardControl::makeTabPressable(button);
    // Blue titles through the palette, so that an action may colour its own
    // (a destructive one red); a deeper blue than the phone's, so that the
    // titles read on white and on the focused button's pale blue.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 98, 204));
    button->setPalette(palette);
    button->setProperty("kovaTitle", title);
    connect(button, &QPushButton::clicked, this, [this, index] { buttonTapped(index); });
    m_buttons << button;
    relayoutButtons();
    return index;
}

void AlertView::setCancelButtonIndex(int index)
{
    if (index < 0 || index >= numberOfButtons())
        return;
    m_cancelIndex = index;
    relayoutButtons();
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    QPushButton *button = buttonAtIndex(index);
    return button ? button->property("kovaTitle").toString() : QString();
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex)
            return i;
    }
    return -1;
}

QPushButton *AlertView::buttonAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void AlertView::relayoutButtons()
{
    delete m_buttonArea->layout();
    // Two buttons sit side by side (cancel on the left); any other number is
    // stacked with the cancel button last.
    QBoxLayout *layout = m_buttons.size() == 2 ? static_cast<QBoxLayout *>(new QHBoxLayout(m_buttonArea))
                                               : static_cast<QBoxLayout *>(new QVBoxLayout(m_buttonArea));
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);
    const bool sideBySide = m_buttons.size() == 2;
    QPushButton *cancel = buttonAtIndex(m_cancelIndex);
    if (cancel && sideBySide)
        layout->addWidget(cancel);
    for (QPushButton *button : m_buttons) {
        if (button != cancel)
            layout->addWidget(button);
    }
    if (cancel && !sideBySide)
        layout->addWidget(cancel);
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    m_style = style;
    m_textField->setVisible(style != AlertViewStyle::Default);
    m_textField->setEchoMode(style == AlertViewStyle::SecureTextInput ? QLineEdit::Password : QLineEdit::Normal);
}

QLineEdit *AlertView::textFieldAtIndex(int index) const
{
    return index == 0 && m_style != AlertViewStyle::Default ? m_textField : nullptr;
}

void AlertView::show()
{
    if (m_dismissed)
        return;
    // An alert made without a parent shows over the app's window. As a
    // window of its own the desktop would place it, maybe far from the app
    // or beneath it, while its modality keeps the app from every input.
    if (!parentWidget()) {
        if (QWidget *host = appWindow())
            setParent(host, windowFlags());
    }
    setWindowModality(Qt::ApplicationModal);
    if (!shownAlerts().contains(this))
        shownAlerts() << this;
    if (!m_window && parentWidget()) {
        m_window = parentWidget()->window();
        m_window->installEventFilter(this);
        AlertBackdrop::cover(m_window);
    }
    placeOverWindow();
    QDialog::show();
    if (m_textField->isVisible())
        m_textField->setFocus();
    if (m_delegate)
        m_delegate->didPresentAlertView(*this);
}

void AlertView::buttonTapped(int index)
{
    if (m_dismissed)
        return;
    QPointer<AlertView> self(this);
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(*this, index);
    if (self)
        dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool)
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    QPointer<AlertView> self(this);
    if (m_delegate)
        m_delegate->alertViewWillDismissWithButtonIndex(*this, index);
    if (!self)
        return;
    QDialog::hide();
    shownAlerts().removeAll(this);
    leaveWindow();
    if (m_delegate)
        m_delegate->alertViewDidDismissWithButtonIndex(*this, index);
    if (self)
        deleteLater();
}

void AlertView::placeOverWindow()
{
    if (!m_window)
        return;
    // The phone's width, wider only for what cannot wrap (the buttons'
    // titles), never wider than the window; as tall as the wrapped texts
    // take at that width.
    ensurePolished();
    const int width = std::min(std::max(minimumWidth(), minimumSizeHint().width()), m_window->width());
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    const QRect area(m_window->mapToGlobal(QPoint()), m_window->size());
    QRect place(0, 0, width, height);
    place.moveCenter(area.center());
    setGeometry(place);
}

void AlertView::leaveWindow()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    AlertBackdrop::uncover(m_window);
    m_window = nullptr;
}

bool AlertView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeOverWindow();
    return QDialog::eventFilter(watched, event);
}

void AlertView::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The edge, so that the alert reads on a white page too.
    QPainter painter(this);
    painter.setPen(QColor(120, 120, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AlertView::reject()
{
    if (m_cancelIndex >= 0)
        buttonTapped(m_cancelIndex);
    // Without a cancel button Escape does nothing, as the phone has no way
    // out of such an alert but its buttons.
}

} // namespace platform::ui
