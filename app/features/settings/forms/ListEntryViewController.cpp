/*
 * Slides up a single wheel of text choices under a bar and hands the picked entry to a delegate.
 * The associated field and the values must be set before showModal, which rebuilds the bar and
 * turns the wheel to the field's text. Done ends in closeView and the bar's segments in
 * changeField; both read the wheel, hide the panel and only then report.
 */
#include "app/features/settings/forms/ListEntryViewController.h"

#include "app/base/foundation/StringGlobal.h"
#include "app/features/settings/forms/FieldNavigationBar.h"

#include "platform/views/TextField.h"

using platform::ui::PickerView;

ListEntryViewController::ListEntryViewController() = default;

ListEntryViewController::~ListEntryViewController()
{
    // The wheel holds this object as data source and delegate, so it is unhooked first. The
    // pointer is null if the view never loaded or was deleted earlier.
    if (m_listPicker) {
        m_listPicker->setDataSource(nullptr);
        m_listPicker->setDelegate(nullptr);
    }
}

void ListEntryViewController::setValues(const QStringList &values)
{
    m_values = values;
    if (m_listPicker)
        m_listPicker->reloadAllComponents();
}

FieldNavigationBar *ListEntryViewController::toolbar() const
{
    return m_toolbar;
}

PickerView *ListEntryViewController::listPicker()
{
    // Asking for the view loads it, and viewDidLoad creates the wheel.
    view();
    return m_listPicker;
}

void ListEntryViewController::viewDidLoad()
{
    QWidget *root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->resize(320, FieldNavigationBar::kHeight + kWheelHeight);
    m_listPicker = new PickerView(root);
    m_listPicker->setTextColor(Qt::black);
    m_listPicker->setDataSource(this);
    m_listPicker->setDelegate(this);
    buildToolbar();
}

void ListEntryViewController::viewDidLayoutSubviews()
{
    const int width = view()->width();
    if (m_toolbar)
        m_toolbar->setGeometry(0, 0, width, FieldNavigationBar::kHeight);
    m_listPicker->setGeometry(0, FieldNavigationBar::kHeight, width, kWheelHeight);
}

void ListEntryViewController::buildToolbar()
{
    // The bar takes the navigation flag only in its constructor, so a changed setting needs a new
    // bar. On the first call the pointer is null and the delete does nothing.
    delete m_toolbar.data();
    m_toolbar = new FieldNavigationBar(QColor(242, 242, 242), m_showNavigation, view());
    m_toolbar->onChangeField = [this](int segment) { changeField(segment); };
    m_toolbar->onDone = [this] { closeView(); };
    m_toolbar->show();
    viewDidLayoutSubviews();
}

void ListEntryViewController::showModal()
{
    view();
    buildToolbar();
    m_listPicker->reloadAllComponents();
    // The wheel is read by the name of the field it fills.
    m_listPicker->setAccessibleName(m_associatedField ? m_associatedField->accessibleName() : QString());
    const QString text = m_associatedField ? m_associatedField->text() : QString();
    // Blank text starts at the first row, but the lookup uses the untrimmed text: with "Red" and
    // "Green", "Green" gives row 1, while "Green " gives -1.
    if (!StringGlobal::trim(text).isEmpty()) {
        const int row = indexForValue(text);
        // An entry not on the wheel leaves it where it is.
        if (row >= 0)
            m_listPicker->selectRow(row, 0, true);
    } else {
        m_listPicker->selectRow(0, 0, false);
    }
    SlidingModalViewController::showModal();
}

QString ListEntryViewController::currentValue()
{
    return m_values.value(listPicker()->selectedRowInComponent(0));
}

void ListEntryViewController::closeView()
{
    const QString value = currentValue();
    hideModal();
    if (m_delegate)
        m_delegate->listEntryDidDismissForField(m_associatedField, value);
}

void ListEntryViewController::changeField(int segment)
{
    const QString value = currentValue();
    hideModal();
    if (!m_delegate)
        return;
    // Any segment other than 0 or 1 hides the panel without reporting the entry.
    if (segment == 1)
        m_delegate->listEntryDidGetRequestForNextForField(m_associatedField, value);
    else if (segment == 0)
        m_delegate->listEntryDidGetRequestForPreviousForField(m_associatedField, value);
}
