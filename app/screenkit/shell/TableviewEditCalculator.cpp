/*
 * Remembers a table's height from before the keyboard appeared, along with the keyboard's latest
 * height. The table is held weakly, and once it is gone keyboard heights are still recorded.
 */
#include "app/screenkit/shell/TableviewEditCalculator.h"

#include "platform/tables/TableView.h"

#include <QDebug>
#include <QRectF>

TableviewEditCalculator::TableviewEditCalculator(platform::ui::TableView *tableView)
    : m_tableView(tableView)
{
}

void TableviewEditCalculator::keyboardWillChangeFrame(const platform::Notification &notification)
{
    // Per calculator, so every table gets its own height before the keyboard.
    if (!m_recordedOriginalHeight && m_tableView) {
        m_originalHeight = m_tableView->height();
        m_recordedOriginalHeight = true;
    }
    // A notification without the end frame gives an empty rectangle, and so a height of 0.
    m_keyboardHeight = notification.userInfo.value(kKeyboardFrameEndUserInfoKey).toRectF().height();
    qDebug().noquote() << QString::asprintf("----keyboardWillChangeFrame---- %f", m_keyboardHeight);
}

void TableviewEditCalculator::recalculateForCell(QWidget *, double)
{
}
