/*
 * Keeps a form's fields in two structures at once: ordered sections for display and a hash for
 * lookup by id. Both share the same field objects, so a value set by id also shows through the
 * section. Ordinary fields pass through registerField, which refuses a taken id before a section
 * is touched. Rollups and their sub-fields write to the hash directly, and a sub-field is listed
 * in its rollup rather than in a section.
 */
#include "app/features/settings/forms/Form.h"

// Names are not compared, so two sections may share one; sectionForName then finds the one added
// first.
void Form::addSection(const FormSectionPtr &section)
{
    m_sections.append(section);
}

FormSectionPtr Form::addSectionWithName(const QString &name)
{
    auto section = std::make_shared<FormSection>();
    section->setName(name);
    addSection(section);
    return section;
}

FormSectionPtr Form::sectionForName(const QString &name) const
{
    for (const auto &section : m_sections) {
        if (section->name() == name)
            return section;
    }
    return nullptr;
}

// The check comes first because QHash::insert would silently replace the earlier field. An empty
// id counts like any other: the second field without an id is refused. The field must not be null.
std::optional<FormError> Form::registerField(const FormFieldPtr &field)
{
    if (m_formData.contains(field->fieldId())) {
        return FormError{QStringLiteral("Field ID already in use"),
                         QStringLiteral("The field id: %1 is already in use.").arg(field->fieldId())};
    }
    m_formData.insert(field->fieldId(), field);
    return std::nullopt;
}

std::optional<FormError> Form::addField(const FormFieldPtr &field, const FormSectionPtr &section)
{
    // Registering comes before appending, so a refused field never reaches the section's list.
    if (auto error = registerField(field))
        return error;
    // A null section is allowed: the field can then be found by id but has no section and row.
    if (section)
        section->fields().append(field);
    return std::nullopt;
}

std::optional<FormError> Form::addField(const FormFieldPtr &field, const QString &sectionName)
{
    return addField(field, sectionForName(sectionName));
}

namespace {

// Turns an addField outcome into the helpers' answer; an empty outcome means success. On success
// error is left untouched, so callers should test the returned pointer and not a FormError they
// reuse.
FormFieldPtr added(std::optional<FormError> outcome, FormFieldPtr field, FormError *error)
{
    if (!outcome)
        return field;
    if (error)
        *error = *outcome;
    return nullptr;
}

} // namespace

// The field is filled in completely before it is registered. If the id is refused, nothing else
// holds the new field and it is freed on return.
FormFieldPtr Form::addFieldWithID(const QString &id, const QString &label, int type,
                                  const QString &value, const FormSectionPtr &section,
                                  FormError *error)
{
    auto field = std::make_shared<FormField>();
    field->setFieldId(id);
    field->setDisplayName(label);
    field->setType(type);
    field->setValue(value);
    return added(addField(field, section), field, error);
}

// The value is passed on as given, whether or not domainValues contains it.
FormFieldPtr Form::addListFieldWithID(const QString &id, const QString &label,
                                      const QStringList &domainValues, const QString &value,
                                      const FormSectionPtr &section, FormError *error)
{
    auto field = std::make_shared<FormField>();
    field->setFieldId(id);
    field->setDisplayName(label);
    field->setType(FormFieldTypeList);
    field->setDomainValues(domainValues);
    field->setValue(value);
    return added(addField(field, section), field, error);
}

// Takes no value, so the field keeps the one it was created with until setValue is called for its
// id. The image helper below works the same way.
FormFieldPtr Form::addRadioFieldWithID(const QString &id, const QString &label,
                                       const QStringList &domainValues,
                                       const QVariantList &selectedImages,
                                       const QVariantList &unselectedImages,
                                       const FormSectionPtr &section, FormError *error)
{
    auto field = std::make_shared<FormField>();
    field->setFieldId(id);
    field->setDisplayName(label);
    field->setType(FormFieldTypeRadio);
    field->setDomainValues(domainValues);
    field->setSelectedImageArray(selectedImages);
    field->setUnselectedImageArray(unselectedImages);
    return added(addField(field, section), field, error);
}

FormFieldPtr Form::addImageFieldWithID(const QString &id, const QString &label,
                                       const QVariantList &selectedImages,
                                       const FormSectionPtr &section, FormError *error)
{
    auto field = std::make_shared<FormField>();
    field->setFieldId(id);
    field->setDisplayName(label);
    field->setType(FormFieldTypeImage);
    field->setSelectedImageArray(selectedImages);
    return added(addField(field, section), field, error);
}

// Skips registerField and so has no error to report. It returns the rollup type because the caller
// needs it to add sub-fields with the overload below.
std::shared_ptr<RollupField> Form::addRollupFieldWithID(const QString &id, const QString &label,
                                                        const FormSectionPtr &section)
{
    auto rollup = std::make_shared<RollupField>();
    rollup->setFieldId(id);
    rollup->setDisplayName(label);
    m_formData.insert(id, rollup);
    if (section)
        section->fields().append(rollup);
    return rollup;
}

// The rollup is not looked up in this form; the caller passes the one that addRollupFieldWithID
// returned. The new field goes into its subFields, so fieldAtIndexPath does not find it through
// the section's own rows.
FormFieldPtr Form::addFieldWithID(const QString &id, const QString &label, int type,
                                  const QString &value, RollupField &rollup)
{
    auto field = std::make_shared<FormField>();
    field->setFieldId(id);
    field->setDisplayName(label);
    field->setType(type);
    field->setValue(value);
    m_formData.insert(id, field);
    rollup.subFields().append(field);
    return field;
}

// Both indexes must be in range: QList::at has no fallback value, unlike a lookup by id, which
// answers null.
FormFieldPtr Form::fieldAtIndexPath(qsizetype section, qsizetype row) const
{
    return m_sections.at(section)->fields().at(row);
}

// Refers to the section's own list, so fields added later show up in it. The reference must not be
// kept beyond the section's life.
const QList<FormFieldPtr> &Form::fieldsInSection(qsizetype index) const
{
    return m_sections.at(index)->fields();
}

void Form::setValue(const QString &value, const QString &fieldId)
{
    // The hash gives a null pointer for an unknown id, which is why the field is tested before
    // use.
    if (auto field = fieldWithId(fieldId))
        field->setValue(value);
}

void Form::setPlaceholderValue(const QString &text, const QString &fieldId)
{
    if (auto field = fieldWithId(fieldId))
        field->setPlaceholder(text);
}
