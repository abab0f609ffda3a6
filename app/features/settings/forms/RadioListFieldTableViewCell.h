#pragma once

#include "app/features/settings/forms/FieldTableViewCell.h"

#include <QImage>
#include <QStringList>

namespace platform::ui {
class SegmentedControl;
}

// A row that offers its choices as segments. A choice made in code
// (setFieldValue) is not reported; the user's choices are.
class RadioListFieldTableViewCell : public FieldTableViewCell
{
    Q_OBJECT

public:
    RadioListFieldTableViewCell(Style style, const QString &reuseIdentifier);

    platform::ui::SegmentedControl *fieldSegmentedControl() const { return m_segments; }
    QWidget *valueControl() const override;
    QStringList domainValues() const { return m_domainValues; }
    bool valueSetProgrammatically() const { return m_valueSetProgrammatically; }

    // One segment per title, sharing the control's width in whole points.
    void setRadioList(const QStringList &titles);
    void setRadioListImages(const QList<QImage> &images);
    void setTransparent(bool transparent);
    // Selects the first segment titled exactly so, or none.
    void setFieldValue(const QString &value) override;
    // The control's action.
    void valueChanged();

protected:
    void layoutFieldViews() override;

private:
    platform::ui::SegmentedControl *m_segments = nullptr;
    QStringList m_domainValues;
    bool m_valueSetProgrammatically = false;
};
