/*
 * Draws a section title over one of two white backgrounds: a full one, or one that starts below a
 * gap and carries a thin line on its top edge. The constructor creates all the views, showTitle
 * picks which are visible, and layoutSubviews places them whether visible or not. Switching
 * between the two looks therefore needs no new layout.
 */
#include "app/features/settings/forms/SettingsHeaderTableViewCell.h"

#include "app/features/settings/forms/FormColors.h"

#include "platform/views/FontMetrics.h"

namespace {

// A plain child widget paints its palette's Window colour only when autoFillBackground is on, so
// both settings are needed. The parent owns the view.
QWidget *filledView(QWidget *parent, const QColor &color)
{
    auto *view = new QWidget(parent);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}

} // namespace

SettingsHeaderTableViewCell::SettingsHeaderTableViewCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(FormColors::formBackground());
    setSelectionStyle(SelectionStyle::None);
    // Sibling widgets stack in the order they are created, so the line lies over the backgrounds
    // and the title over them all. Keep this order.
    m_fullBgView = filledView(contentView(), Qt::white);
    m_partialBgView = filledView(contentView(), Qt::white);
    m_seperatorView = filledView(contentView(), QColor(200, 199, 204));
    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(platform::ui::BundledFont::boldSystemFont(16));
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, FormColors::labelColor());
    m_titleLabel->setPalette(palette);
    // Starts the row in a definite state, with only the full background showing.
    showTitle(QString(), false);
}

void SettingsHeaderTableViewCell::showTitle(const QString &title, bool withTopSeperatorCell)
{
    m_titleLabel->setText(title);
    m_partialBgView->setVisible(withTopSeperatorCell);
    m_seperatorView->setVisible(withTopSeperatorCell);
    m_fullBgView->setVisible(!withTopSeperatorCell);
}

void SettingsHeaderTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    m_fullBgView->setGeometry(0, 0, w, h);
    m_partialBgView->setGeometry(0, kGap, w, h - kGap);
    m_seperatorView->setGeometry(0, kGap, w, 1);
    // Placed from the bottom edge, so the gap does not move it: in a row 50 high the title runs
    // from 20 to 44, with 6 left below.
    m_titleLabel->setGeometry(15, h - 30, w - 30, 24);
}
