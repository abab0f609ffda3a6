#pragma once

#include "app/features/settings/forms/FormField.h"

#include <QList>

// An ordered group of fields: one table section with an optional footer.
class FormSection
{
public:
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QList<FormFieldPtr> &fields() { return m_fields; }
    const QList<FormFieldPtr> &fields() const { return m_fields; }
    QString footer() const { return m_footer; }
    void setFooter(const QString &footer) { m_footer = footer; }

private:
    QString m_name;
    QList<FormFieldPtr> m_fields;
    QString m_footer;
};

using FormSectionPtr = std::shared_ptr<FormSection>;
