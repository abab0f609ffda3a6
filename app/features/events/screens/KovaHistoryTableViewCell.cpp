/*
 * Lays out a recent search as a text label with a delete button at the right edge. A click on the
 * button runs the block the table's data source set for the row, so the cell itself knows nothing
 * of the history.
 */
#include "app/features/events/screens/KovaHistoryTableViewCell.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/KeyboardControl.h"

KovaHistoryTableViewCell::KovaHistoryTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::white);
    m_historyLabel = new QLabel(contentView());
    // The text is whatever the user once typed. Plain format shows it as it is, where QLabel's
    // default would render anything resembling markup.
    m_historyLabel->setTextFormat(Qt::PlainText);
    m_historyLabel->setFont(platform::ui::BundledFont::systemFont(16));
    QPalette palette = m_historyLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(40, 40, 40));
    m_historyLabel->setPalette(palette);
    m_deleteButton = new QPushButton(contentView());
    m_deleteButton->setFlat(true);
    platform::ui::KeyboardControl::makeTabPressable(m_deleteButton);
    m_deleteButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    const platform::ui::Image glyph = platform::ui::Image::named(QStringLiteral("icHistoryDelete"));
    QPixmap pixmap = QPixmap::fromImage(glyph.bitmap());
    // Keeps a high resolution glyph at its intended size.
    pixmap.setDevicePixelRatio(glyph.scale());
    m_deleteButton->setIcon(QIcon(pixmap));
    m_deleteButton->setIconSize(QSize(16, 16));
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { didClickDeleteButton(); });
}

void KovaHistoryTableViewCell::didClickDeleteButton()
{
    // The block may reload the table and so reuse this cell: run a copy.
    if (auto block = m_deleteBlock)
        block();
}

// The label gives up 44 points on the right for the button. At a width of 320 it spans 12 to 276
// and the button 276 to 320, so the two never overlap.
void KovaHistoryTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int width = contentView()->width();
    const int height = contentView()->height();
    m_historyLabel->setGeometry(12, 0, width - 12 - 44, height);
    m_deleteButton->setGeometry(width - 44, 0, 44, height);
}
