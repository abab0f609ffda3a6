#pragma once

#include "platform/tables/TableViewCell.h"

#include <memory>

class KovaLogListModel;

// A row of the Log tab's list: the rows draw rounded cards, a day row above
// the run rows of the day. Every setLogListModel() sets everything the row
// shows, so a reused row carries nothing over.
class LogListBaseTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    LogListBaseTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    const std::shared_ptr<KovaLogListModel> &logListModel() const { return m_logListModel; }
    void setLogListModel(std::shared_ptr<KovaLogListModel> model);

    // Rounds the corners in `corners` (platform::ui::RoundedCorner bits) by
    // 5 points; does nothing on an old device, whose drawing was too slow.
    void updateCellRoundingCorners(unsigned corners);

    // iPhone models up to the 6 series ("iPhoneN,M" with N <= 6), read once
    // per process from the device's machine identifier.
    static bool isOldDevice();
    static bool isOldDeviceIdentifier(const QString &identifier);
    // Tests: forget the flag, so the next row reads the identifier again.
    static void resetOldDeviceFlag();

protected:
    virtual void didSetLogListModel() {}

private:
    std::shared_ptr<KovaLogListModel> m_logListModel;
};
