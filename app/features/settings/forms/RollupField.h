#pragma once

#include "app/features/settings/forms/FormField.h"

#include <QList>

// A field that groups sub-fields and shows them as one composed text. The
// template names sub-fields by id; the word "newline" after a sub-field with
// a value breaks the line there.
class RollupField : public FormField
{
public:
    RollupField();

    QString displayTemplate() const { return m_displayTemplate; }
    void setDisplayTemplate(const QString &text) { m_displayTemplate = text; }
    QList<FormFieldPtr> &subFields() { return m_subFields; }
    const QList<FormFieldPtr> &subFields() const { return m_subFields; }
    // The row height the last composition produced: 44 plus 22 a line break.
    double fieldHeight() const { return m_fieldHeight; }
    void setFieldHeight(double height) { m_fieldHeight = height; }

    // Composes the sub-fields' values by the template and updates fieldHeight.
    QString displayString();
    double displayHeight();
    // Validates every sub-field (all of them run); valid when all are.
    bool validate() override;

private:
    QString m_displayTemplate;
    QList<FormFieldPtr> m_subFields;
    double m_fieldHeight = 44.0;
};
