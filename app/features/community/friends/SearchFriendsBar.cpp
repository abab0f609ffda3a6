/*
 * Lays out and paints a strip holding a line edit and a Cancel button that stays hidden until
 * asked for. Return in the field and clicks on Cancel go to two optional functions, looked up when
 * the signal arrives, so the owner may set or replace them at any time. Resizing the bar and
 * switching Cancel on or off end in the same layout code, which works from m_showsCancel.
 */
#include "app/features/community/friends/SearchFriendsBar.h"

#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

SearchFriendsBar::SearchFriendsBar(QWidget *parent)
    : QWidget(parent)
{
    m_field = new QLineEdit(this);
    m_field->setAccessibleName(QStringLiteral("Search friends"));
    m_field->setFont(platform::ui::BundledFont::systemFont(13));
    // Has to come before the loop below, since this call creates the tool button that the loop
    // looks for.
    m_field->setClearButtonEnabled(true);
    // The field's clear button, read out by what it does.
    for (QToolButton *clear : m_field->findChildren<QToolButton *>())
        clear->setAccessibleName(QStringLiteral("Clear search"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; border-radius: 5px; padding: 0 6px; }"));
    // A placeholder grey that reads on the white field (the style's own is
    // lighter); set after the style sheet, which would reset it.
    QPalette shades = m_field->palette();
    shades.setColor(QPalette::PlaceholderText, QColor(112, 112, 112));
    m_field->setPalette(shades);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (onSearchButtonClicked)
            onSearchButtonClicked();
    });
    m_cancel = new platform::ui::Button(this);
    m_cancel->setTitle(QStringLiteral("Cancel"));
    m_cancel->setTitleColor(Qt::white);
    m_cancel->setTitleFont(platform::ui::BundledFont::systemFont(15));
    m_cancel->hide();
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (onCancelButtonClicked)
            onCancelButtonClicked();
    });
    resize(320, kHeight);
}

QString SearchFriendsBar::text() const
{
    return m_field->text();
}

void SearchFriendsBar::setText(const QString &text)
{
    m_field->setText(text);
}

void SearchFriendsBar::setPlaceholder(const QString &placeholder)
{
    m_field->setPlaceholderText(placeholder);
}

QString SearchFriendsBar::placeholder() const
{
    return m_field->placeholderText();
}

void SearchFriendsBar::setShowsCancelButton(bool shows)
{
    m_showsCancel = shows;
    m_cancel->setVisible(shows);
    // The bar's own size is unchanged, so Qt would send no resize event. The handler reads
    // m_showsCancel, set above, and ignores its argument, so null will do.
    resizeEvent(nullptr);
}

void SearchFriendsBar::setTintColor(const QColor &color)
{
    m_cancel->setTitleColor(color);
    m_cancel->setTintColor(color);
}

void SearchFriendsBar::setBackgroundImage(const QPixmap &image)
{
    m_background = image;
    update();
}

void SearchFriendsBar::resignFirstResponder()
{
    m_field->clearFocus();
}

void SearchFriendsBar::becomeFirstResponder()
{
    m_field->setFocus();
}

void SearchFriendsBar::resizeEvent(QResizeEvent *)
{
    // At 320 by 44 the field is 304 wide and 28 high. With Cancel shown it shrinks to 244 and ends
    // at x 252, and the button spans 256 to 316.
    const int cancelWidth = m_showsCancel ? 60 : 0;
    m_field->setGeometry(8, 8, width() - 16 - cancelWidth, height() - 16);
    m_cancel->setGeometry(width() - cancelWidth - 4, 0, cancelWidth, height());
}

void SearchFriendsBar::paintEvent(QPaintEvent *)
{
    // The pixmap is stretched over the whole bar, so a small image of one colour is enough.
    QPainter painter(this);
    if (!m_background.isNull())
        painter.drawPixmap(rect(), m_background);
}
