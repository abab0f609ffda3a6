#pragma once

#include "platform/views/View.h"

#include <QString>

namespace platform::ui {

// A cell of a CollectionView. The collection view places it by frame, hides
// it when it scrolls out of sight and hands it out again from its reuse
// queue; prepareForReuse() runs before that. Being a View, it paints its
// style (rounded corners that may clip its views). Main thread only.
class CollectionViewCell : public View
{
    Q_OBJECT

public:
    explicit CollectionViewCell(QWidget *parent = nullptr);

    // The identifier the cell was registered and dequeued under; set by the
    // collection view.
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

    // Called when the cell leaves the reuse queue for another item.
    virtual void prepareForReuse() {}

private:
    QString m_reuseIdentifier;
};

} // namespace platform::ui
