/*
 * Maps names to factories that build objects in code, and picks a single view out of what a
 * factory returns. Each instantiate() call runs the factory again, and firstViewFromNib() goes
 * through the same shared registry, so a name must be registered before either is used.
 */
#include "app/screenkit/shell/NibRegistry.h"

#include <QDebug>

NibRegistry &NibRegistry::shared()
{
    static NibRegistry registry;
    return registry;
}

void NibRegistry::registerNib(const QString &nibName, Factory factory)
{
    m_factories.insert(nibName, std::move(factory));
}

void NibRegistry::unregisterNib(const QString &nibName)
{
    m_factories.remove(nibName);
}

bool NibRegistry::contains(const QString &nibName) const
{
    return m_factories.contains(nibName);
}

QList<QObject *> NibRegistry::instantiate(const QString &nibName, QObject *owner) const
{
    const auto it = m_factories.constFind(nibName);
    if (it == m_factories.constEnd()) {
        qWarning() << "No interface named" << nibName;
        return {};
    }
    return it.value()(owner);
}

namespace ViewGlobal {

QWidget *firstViewFromNib(const QString &nibName, const QMetaObject *matchingClass, QObject *owner)
{
    QString name = nibName;
    // className() includes the namespace, so a class inside one must be registered under its
    // qualified name.
    if (name.isEmpty() && matchingClass)
        name = QString::fromLatin1(matchingClass->className());
    QWidget *found = nullptr;
    for (QObject *object : NibRegistry::shared().instantiate(name, owner)) {
        auto *widget = qobject_cast<QWidget *>(object);
        const bool matches = widget && (!matchingClass || matchingClass == &QWidget::staticMetaObject
                                        || object->metaObject()->inherits(matchingClass));
        // The loop runs on after a match so that the leftovers are freed. If a factory returns a
        // plain object, a matching view and a second matching view, all without parents, the first
        // match is returned and the other two are deleted. Objects with a parent are left to it.
        if (!found && matches)
            found = widget;
        else if (object && !object->parent())
            delete object;
    }
    return found;
}

} // namespace ViewGlobal
