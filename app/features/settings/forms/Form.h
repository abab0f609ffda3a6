#pragma once

#include "app/features/settings/forms/FormSection.h"
#include "app/features/settings/forms/RollupField.h"

#include <QHash>

#include <optional>

// Why adding a field was refused. name and reason are the texts shown to a
// developer; the form is unchanged when one is returned.
struct FormError
{
    QString name;
    QString reason;
};

// A data-entry screen's model: ordered sections of fields, and every field
// (rollup sub-fields included) reachable by its id. Main thread only.
class Form
{
public:
    Form() = default;
    explicit Form(const QString &title) : m_title(title) {}

    std::optional<QString> title() const { return m_title; }
    void setTitle(const std::optional<QString> &title) { m_title = title; }

    void addSection(const FormSectionPtr &section);
    FormSectionPtr addSectionWithName(const QString &name);
    const QList<FormSectionPtr> &sections() const { return m_sections; }
    FormSectionPtr sectionAtIndex(qsizetype index) const { return m_sections.at(index); }
    // The first section of exactly that name, or null.
    FormSectionPtr sectionForName(const QString &name) const;

    // Registers the field under its id and appends it to the section. An id
    // already registered adds nothing and answers "Field ID already in use".
    std::optional<FormError> addField(const FormFieldPtr &field, const FormSectionPtr &section);
    // With no section of that name the field is registered but in no section.
    std::optional<FormError> addField(const FormFieldPtr &field, const QString &sectionName);

    // The adding helpers answer the new field, or null (and the error, when
    // asked for) for an id already in use.
    FormFieldPtr addFieldWithID(const QString &id, const QString &label, int type,
                                const QString &value, const FormSectionPtr &section,
                                FormError *error = nullptr);
    FormFieldPtr addListFieldWithID(const QString &id, const QString &label,
                                    const QStringList &domainValues, const QString &value,
                                    const FormSectionPtr &section, FormError *error = nullptr);
    FormFieldPtr addRadioFieldWithID(const QString &id, const QString &label,
                                     const QStringList &domainValues,
                                     const QVariantList &selectedImages,
                                     const QVariantList &unselectedImages,
                                     const FormSectionPtr &section, FormError *error = nullptr);
    FormFieldPtr addImageFieldWithID(const QString &id, const QString &label,
                                     const QVariantList &selectedImages,
                                     const FormSectionPtr &section, FormError *error = nullptr);
    // Rollups and their sub-fields replace an earlier field of the same id in
    // the id map; the earlier field stays in its list.
    std::shared_ptr<RollupField> addRollupFieldWithID(const QString &id, const QString &label,
                                                      const FormSectionPtr &section);
    FormFieldPtr addFieldWithID(const QString &id, const QString &label, int type,
                                const QString &value, RollupField &rollup);

    FormFieldPtr fieldAtIndexPath(qsizetype section, qsizetype row) const;
    // Every registered field, sub-fields included, in no defined order.
    QList<FormFieldPtr> fields() const { return m_formData.values(); }
    const QList<FormFieldPtr> &fieldsInSection(qsizetype index) const;
    FormFieldPtr fieldWithId(const QString &id) const { return m_formData.value(id); }
    // Unknown ids change nothing.
    void setValue(const QString &value, const QString &fieldId);
    void setPlaceholderValue(const QString &text, const QString &fieldId);

private:
    std::optional<FormError> registerField(const FormFieldPtr &field);

    QList<FormSectionPtr> m_sections;
    QHash<QString, FormFieldPtr> m_formData;
    std::optional<QString> m_title;
};
