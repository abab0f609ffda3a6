#include "platform/views/ActionSheet.h"

#include "platform/views/CoveredFocus.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/PlainText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QApplication>
#include <QPushButton>

namespace platform::ui {

namespace {

// Between the block of choices and Cancel: too narrow for a row of the
// page behind to read as part of the sheet.
constexpr int kGroupGap = 8;

} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : m_delegate(delegate)
    , m_title(title)
    , m_cancelTitle(cancelButtonTitle)
{
    setObjectName(QStringLiteral("actionSheet"));
    if (!destructiveButtonTitle.isEmpty()) {
        m_titles << destructiveButtonTitle;
        m_hasDestructive = true;
    }
    m_titles << otherButtonTitles;

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    // The phone's sheet: the title and the choices in one rounded white
    // block, a hairline between rows, and Cancel in a block of its own just
    // below; blue titles on the dimmed screen, not the desktop's grey push
    // buttons. Title, blue and red are deeper than the phone's, so that
    // they read on white and on the focused row's pale blue.
    m_panel->setStyleSheet(QStringLiteral(
        "QWidget#panel { background: transparent; }"
        "QWidget#choices { background: white; border-radius: 12px; }"
        "QLabel#title { background: transparent; color: rgb(109, 109, 114); padding: 12px; }"
        "QPushButton { background: transparent; border: none; border-top: 1px solid rgb(219, 219, 223); "
        "color: rgb(0, 98, 204); font-size: 20px; min-height: 50px; }"
        "QPushButton[firstRow=\"true\"] { border-top: none; }"
        "QPushButton[cancelRow=\"true\"] { background: white; border: none; border-radius: 12px; }"
        "QPushButton:pressed { background: rgb(229, 229, 234); }"
        "QPushButton[keyboardFocus=\"true\"] { background: rgb(229, 239, 255); }"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(kGroupGap);
    auto *choices = new QWidget(m_panel);
    choices->setObjectName(QStringLiteral("choices"));
    choices->setAttribute(Qt::WA_StyledBackground);
    auto *rows = new QVBoxLayout(choices);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    layout->addWidget(choices);
    m_titleLabel = new QLabel(choices);
    m_titleLabel->setObjectName(QStringLiteral("title"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setText(title);
    m_titleLabel->setVisible(!title.isEmpty());
    rows->addWidget(m_titleLabel);
    rebuildButtons();
    hide();
}

ActionSheet::~ActionSheet()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

QString ActionSheet::title() const
{
    return m_title;
}

int ActionSheet::cancelButtonIndex() const
{
    return m_cancelTitle.isEmpty() ? -1 : int(m_titles.size());
}

int ActionSheet::addButtonWithTitle(const QString &title)
{
    // Added buttons go before the cancel button, which stays last.
    m_titles << title;
    rebuildButtons();
    return int(m_titles.size()) - 1;
}

QString ActionSheet::buttonTitleAtIndex(int index) const
{
    if (index >= 0 && index < m_titles.size())
        return m_titles[index];
    return index == cancelButtonIndex() ? m_cancelTitle : QString();
}

int ActionSheet::firstOtherButtonIndex() const
{
    const int first = m_hasDestructive ? 1 : 0;
    return first < m_titles.size() ? first : -1;
}

QPushButton *ActionSheet::buttonAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void ActionSheet::rebuildButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    auto *choices = m_panel->findChild<QWidget *>(QStringLiteral("choices"));
    auto *rows = static_cast<QVBoxLayout *>(choices->layout());
    auto *layout = static_cast<QVBoxLayout *>(m_panel->layout());
    const int count = int(m_titles.size()) + (m_cancelTitle.isEmpty() ? 0 : 1);
    for (int index = 0; index < count; ++index) {
        const bool cancel = index == cancelButtonIndex();
        auto *button = new QPushButton(literalButtonText(buttonTitleAtIndex(index)), cancel ? m_panel : choices);
        button->setObjectName(QStringLiteral("button%1").arg(index));
        button->setAutoDefault(false);
        // Tab reaches it, space, Return and Enter press it.
        KeyboardControl::makeTabPressable(button);
        // No hairline above the block's first row.
        button->setProperty("firstRow", index == 0 && m_title.isEmpty());
        button->setProperty("cancelRow", cancel);
        if (index == destructiveButtonIndex())
            button->setStyleSheet(QStringLiteral("color: rgb(215, 0, 21);"));
        if (cancel) {
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
            layout->addWidget(button);
        } else {
            rows->addWidget(button);
        }
        connect(button, &QPushButton::clicked, this, [this, index] { buttonTapped(index); });
        m_buttons << button;
    }
    choices->setVisible(!m_title.isEmpty() || !m_titles.isEmpty());
    placePanel();
}

void ActionSheet::showInView(QWidget *view)
{
    if (!view || m_dismissed)
        return;
    QWidget *host = view->window();
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    setParent(host);
    host->installEventFilter(this); // follow the window's size
    setGeometry(host->rect());
    placePanel();
    show();
    raise();
    CoveredFocus::takeInto(this);
    // A sheet that offers to destroy something takes the keys on its
    // Cancel: Return at once destroys nothing.
    if (destructiveButtonIndex() >= 0 && QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget())) {
        if (QPushButton *cancel = buttonAtIndex(cancelButtonIndex()))
            cancel->setFocus(Qt::TabFocusReason);
    }
}

void ActionSheet::placePanel()
{
    const int height = m_panel->sizeHint().height();
    m_panel->setGeometry(0, std::max(0, this->height() - height), width(), height);
}

bool ActionSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    return false;
}

void ActionSheet::resizeEvent(QResizeEvent *)
{
    placePanel();
}

void ActionSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 102)); // the dimmed screen behind the sheet
}

void ActionSheet::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()) && cancelButtonIndex() >= 0)
        buttonTapped(cancelButtonIndex());
}

void ActionSheet::buttonTapped(int index)
{
    if (m_dismissed)
        return;
    QPointer<ActionSheet> self(this);
    if (m_delegate)
        m_delegate->actionSheetClickedButtonAtIndex(*this, index);
    if (self)
        dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool)
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    QPointer<ActionSheet> self(this);
    if (m_delegate)
        m_delegate->actionSheetWillDismissWithButtonIndex(*this, index);
    if (!self)
        return;
    CoveredFocus::letGo(this);
    hide();
    CoveredFocus::giveBack(this);
    if (m_delegate)
        m_delegate->actionSheetDidDismissWithButtonIndex(*this, index);
    if (self)
        deleteLater();
}

} // namespace platform::ui
