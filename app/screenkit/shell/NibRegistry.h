#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

// Stands in for interface files: a nib's maker registers, under the nib's
// name, a factory that builds its top-level objects in code (connecting
// outlets to the owner it is given), and callers load by name as they would
// from the file. Main thread only.
class NibRegistry
{
public:
    // Top-level objects, in file order; objects without a parent belong to
    // the caller.
    using Factory = std::function<QList<QObject *>(QObject *owner)>;

    static NibRegistry &shared();

    // A second registration under the same name replaces the first.
    void registerNib(const QString &nibName, Factory factory);
    void unregisterNib(const QString &nibName);
    bool contains(const QString &nibName) const;
    // The nib's top-level objects; empty for an unknown name.
    QList<QObject *> instantiate(const QString &nibName, QObject *owner) const;

private:
    QHash<QString, Factory> m_factories;
};

namespace ViewGlobal {

// The first top-level view of the nib that is a `matchingClass` (any view
// when null), instantiated with `owner`. An empty name means the class's
// own name. The caller owns the answer; the other parentless top-level
// objects are deleted. nullptr when the nib is unknown or has no such view.
QWidget *firstViewFromNib(const QString &nibName, const QMetaObject *matchingClass, QObject *owner);

template <typename T>
T *firstViewFromNib(QObject *owner = nullptr, const QString &nibName = QString())
{
    return static_cast<T *>(firstViewFromNib(nibName, &T::staticMetaObject, owner));
}

} // namespace ViewGlobal
