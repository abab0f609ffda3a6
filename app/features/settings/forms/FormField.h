#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

// Kinds of form field. The numbers are stable: forms and cells compare them.
// 15 is not used.
enum FormFieldType : int {
    FormFieldTypeText = 0,
    FormFieldTypeImage = 1,
    FormFieldTypePlainText = 2,
    FormFieldTypeEmail = 3,
    FormFieldTypeDate = 4,
    FormFieldTypeList = 5,
    FormFieldTypeRadio = 6,
    FormFieldTypeSwitch = 7,
    FormFieldTypeNumber = 8,
    FormFieldTypePhone = 9,
    FormFieldTypeState = 10,
    FormFieldTypeZIP = 11,
    FormFieldTypeRollup = 12,
    FormFieldTypeMonthYear = 13,
    FormFieldTypeButton = 14,
    FormFieldTypeDateTime = 16,
    FormFieldTypeHeader = 17,
};

// One row of a form. Every kind keeps its value as text; validate() checks
// that text by kind and remembers the answer in isValid().
class FormField
{
public:
    FormField() = default;
    virtual ~FormField() = default;

    QString fieldId() const { return m_fieldId; }
    void setFieldId(const QString &id) { m_fieldId = id; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder) { m_placeholder = placeholder; }
    // Choices of list and radio fields; empty when the field has none.
    QStringList domainValues() const { return m_domainValues; }
    void setDomainValues(const QStringList &values) { m_domainValues = values; }
    // Radio: one image per choice shown when selected. Image field: element 0
    // the picture's URL text, element 1 the placeholder image.
    QVariantList selectedImageArray() const { return m_selectedImages; }
    void setSelectedImageArray(const QVariantList &images) { m_selectedImages = images; }
    QVariantList unselectedImageArray() const { return m_unselectedImages; }
    void setUnselectedImageArray(const QVariantList &images) { m_unselectedImages = images; }
    bool validates() const { return m_validates; }
    void setValidates(bool validates) { m_validates = validates; }
    // Longest value in UTF-16 units; below 1 means no limit.
    qint32 maxLength() const { return m_maxLength; }
    void setMaxLength(qint32 maxLength) { m_maxLength = maxLength; }
    bool isRequired() const { return m_isRequired; }
    void setIsRequired(bool required) { m_isRequired = required; }
    bool isValid() const { return m_isValid; }
    void setIsValid(bool valid) { m_isValid = valid; }
    // Set once the user changed the field; only touched fields show as invalid.
    bool hasBeenTouched() const { return m_hasBeenTouched; }
    void setHasBeenTouched(bool touched) { m_hasBeenTouched = touched; }
    bool isSecure() const { return m_isSecure; }
    void setIsSecure(bool secure) { m_isSecure = secure; }

    // Runs the checks of the field's kind, stores the answer and returns it.
    virtual bool validate();

protected:
    bool m_isValid = false;
    bool m_validates = true;

private:
    QString m_fieldId;
    QString m_displayName;
    int m_type = FormFieldTypeText;
    QString m_value;
    QString m_placeholder;
    QStringList m_domainValues;
    QVariantList m_selectedImages;
    QVariantList m_unselectedImages;
    qint32 m_maxLength = -1;
    bool m_isRequired = false;
    bool m_hasBeenTouched = false;
    bool m_isSecure = false;
};

using FormFieldPtr = std::shared_ptr<FormField>;
