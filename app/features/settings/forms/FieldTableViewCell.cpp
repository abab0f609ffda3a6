#include "app/features/settings/forms/FieldTableViewCell.h"

#include "app/features/settings/forms/FormColors.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/TextField.h"

FieldTableViewCell::FieldTableViewCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    m_labelBand = new QWidget(contentView());
    m_labelBand->setAutoFillBackground(true);
    QPalette palette = m_labelBand->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_labelBand->setPalette(palette);
    m_labelBand->hide();
    m_fieldLabel = new QLabel(contentView());
    m_fieldLabel->setTextFormat(Qt::PlainText);
    m_fieldLabel->setFont(platform::ui::BundledFont::systemFont(14));
    markValid(true);
}

void FieldTableViewCell::setFieldName(const QString &name, bool required)
{
    m_fieldLabel->setText(required ? name + QStringLiteral(" *") : name);
    if (QWidget *control = valueControl()) {
        control->setAccessibleName(name);
        control->setAccessibleDescription(required ? QStringLiteral("Required") : QString());
    }
}

QWidget *FieldTableViewCell::valueControl() const
{
    return editField();
}

void FieldTableViewCell::setFieldValue(const QString &value)
{
    m_fieldValue = value;
}

void FieldTableViewCell::markValid(bool valid)
{
    QPalette palette = m_fieldLabel->palette();
    palette.setColor(QPalette::WindowText, valid ? FormColors::labelColor() : FormColors::invalidLabelColor());
    m_fieldLabel->setPalette(palette);
}

void FieldTableViewCell::setShowsLabelBand(bool shows)
{
    m_labelBand->setVisible(shows);
    layoutFieldViews();
}

void FieldTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    layoutFieldViews();
}

namespace {
// The name column, wide enough for the longest name with its asterisk
// ("Street Address 1 *"), then a gap, so that a long name never runs into
// the value beside it, then the value column to the row's right margin.
constexpr int kNameLeft = 15;
constexpr int kNameWidth = 130;
constexpr int kColumnGap = 10;
constexpr int kValueLeft = kNameLeft + kNameWidth + kColumnGap;
constexpr int kValueRightMargin = 15;
} // namespace

void FieldTableViewCell::layoutFieldViews()
{
    m_fieldLabel->setGeometry(kNameLeft, 0, kNameWidth, height());
    m_labelBand->setGeometry(0, 0, width(), m_fieldLabel->geometry().bottom() + 1);
    m_labelBand->lower();
}

platform::ui::TextField *FieldTableViewCell::makeValueTextField()
{
    auto *field = new platform::ui::TextField(contentView());
    field->setFrame(false);
    // Only a tap (or the form's Previous and Next) starts editing a row: a
    // window taking the focus must not open a keyboard or a picker.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setFont(platform::ui::BundledFont::systemFont(14));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, FormColors::valueColor());
    palette.setColor(QPalette::Base, Qt::white);
    field->setPalette(palette);
    return field;
}

QRect FieldTableViewCell::valueFrame() const
{
    return QRect(kValueLeft, (height() - 30) / 2, std::max(0, contentView()->width() - kValueLeft - kValueRightMargin),
                 30);
}
