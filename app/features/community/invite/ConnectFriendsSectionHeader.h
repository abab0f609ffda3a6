#pragma once

#include "platform/views/View.h"

#include <QString>

class QLabel;

// A Connect Friends section header: a lavender band holding a white strip
// with the section's title and subtitle. The strip and its label follow the
// header's width, so a header made before the table has its final size is
// still drawn across the whole table.
class ConnectFriendsSectionHeader : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kStripHeight = 68;

    // `stripTop` is where the white strip begins inside the band.
    ConnectFriendsSectionHeader(int stripTop, const QString &title, const QString &subtitle,
                                QWidget *parent = nullptr);

    platform::ui::View *strip() const { return m_strip; }
    QLabel *label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutStrip();

    int m_stripTop = 0;
    platform::ui::View *m_strip = nullptr;
    QLabel *m_label = nullptr;
};
