/*
 * Offers a fixed list of choices as segments and turns the selected segment back into its title as
 * the row's value. setRadioList fills the segments and m_domainValues in step, so an index in one
 * is the same index in the other. Call it before setRadioListImages and setFieldValue, as both
 * work on the segments already there. A tap and a choice made in code both end in valueChanged,
 * where m_valueSetProgrammatically decides whether the delegate hears of it.
 */
#include "app/features/settings/forms/RadioListFieldTableViewCell.h"

#include "app/features/settings/forms/FormColors.h"

#include "platform/views/SegmentedControl.h"

using platform::ui::SegmentedControl;

RadioListFieldTableViewCell::RadioListFieldTableViewCell(Style style, const QString &reuseIdentifier)
    : FieldTableViewCell(style, reuseIdentifier)
{
    m_segments = new SegmentedControl({}, contentView());
    m_segments->setGeometry(150, 15, 160, 29);
    m_segments->setTintColor(Qt::transparent);
    m_segments->addTarget(this, platform::ui::ControlEventValueChanged,
                          [this](platform::ui::Control &) { valueChanged(); });
}

QWidget *RadioListFieldTableViewCell::valueControl() const
{
    return m_segments;
}

void RadioListFieldTableViewCell::setRadioList(const QStringList &titles)
{
    m_domainValues.clear();
    m_segments->removeAllSegments();
    // Whole division drops the remainder: at the constructed width of 160, three titles get 53
    // each and fill 159. The test for an empty list avoids dividing by zero.
    const int segmentWidth = titles.isEmpty() ? 0 : int(m_segments->width() / titles.size());
    for (const QString &title : titles) {
        const int index = m_segments->numberOfSegments();
        m_segments->insertSegmentWithTitle(title, index);
        m_segments->setWidth(segmentWidth, index);
        m_domainValues.append(title);
    }
}

void RadioListFieldTableViewCell::setRadioListImages(const QList<QImage> &images)
{
    // Stops at the shorter of the two lists, so surplus images are ignored and surplus segments
    // keep their titles.
    for (int i = 0; i < images.size() && i < m_segments->numberOfSegments(); ++i)
        m_segments->setImage(images.at(i), i);
}

void RadioListFieldTableViewCell::setTransparent(bool transparent)
{
    if (transparent)
        m_segments->setTintColor(Qt::transparent);
}

void RadioListFieldTableViewCell::setFieldValue(const QString &value)
{
    FieldTableViewCell::setFieldValue(value);
    // Cleared first, so a value missing from the list does not leave the previous choice selected.
    m_segments->setSelectedSegmentIndex(SegmentedControl::kNoSegment);
    const int index = int(m_domainValues.indexOf(value));
    if (index < 0)
        return;
    // Selecting in code sends no event, so the selection is dealt with here
    // and the mark is cleared at once: it never holds back the user's next
    // choice.
    m_valueSetProgrammatically = true;
    m_segments->setSelectedSegmentIndex(index);
    valueChanged();
}

void RadioListFieldTableViewCell::valueChanged()
{
    const int selected = m_segments->selectedSegmentIndex();
    // An index outside the titles leaves m_fieldValue as it was.
    if (selected >= 0 && selected < m_domainValues.size())
        m_fieldValue = m_domainValues.at(selected);
    const bool byUser = !m_valueSetProgrammatically;
    m_valueSetProgrammatically = false;
    if (byUser && delegate())
        delegate()->fieldValueDidChange(this);
}

void RadioListFieldTableViewCell::layoutFieldViews()
{
    FieldTableViewCell::layoutFieldViews();
    // Set after the base layout so that this frame stands. The label ends at 145, just short of
    // the segments at 150.
    fieldLabel()->setGeometry(15, 0, 130, height());
}
