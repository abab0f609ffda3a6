#pragma once

// Printers that make GoogleTest failure messages readable: Qt values show
// their content instead of their bytes, and a table row (a parameter struct
// with a `name` member) shows its name. kova_test_main forces this header
// ahead of every source of a test program, so all translation units print a
// type the same way.

#include <QByteArray>
#include <QColor>
#include <QDebug>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVariant>

#include <gtest/gtest-printers.h>

#include <concepts>
#include <ostream>
#include <string_view>
#include <type_traits>

// Found by argument-dependent lookup: Qt's classes live in the global namespace.

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    QString text;
    QDebug(&text).nospace() << bytes;   // quoted, control bytes escaped
    *os << text.toStdString();
}

inline void PrintTo(const QColor &colour, std::ostream *os)
{
    if (!colour.isValid()) {
        *os << "QColor(invalid)";
        return;
    }
    const QColor rgb = colour.toRgb();
    *os << "QColor(" << rgb.name(QColor::HexArgb).toStdString() << " r=" << rgb.red() << " g=" << rgb.green()
        << " b=" << rgb.blue() << " a=" << rgb.alpha() << ')';
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}

// Maps print keys with their values (GoogleTest alone would show the values only).
template <typename Key, typename Value>
void PrintTo(const QMap<Key, Value> &map, std::ostream *os)
{
    *os << '{';
    const char *separator = "";
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        *os << separator;
        testing::internal::UniversalPrint(it.key(), os);
        *os << ": ";
        testing::internal::UniversalPrint(it.value(), os);
        separator = ", ";
    }
    *os << '}';
}

template <typename Key, typename Value>
void PrintTo(const QHash<Key, Value> &hash, std::ostream *os)
{
    PrintTo(QMap<Key, Value>(hash.cbegin(), hash.cend()), os);   // sorted, so messages are stable
}

namespace kova::test::print_detail {

// Any other Qt value (QRect, QPointF, QUrl, QDateTime, ...) prints as qDebug
// shows it. Lists are left to GoogleTest, which prints each element with the
// printers here; so are iterators, which qDebug would reach only through a
// list iterator's deprecated conversion to a pointer.
template <typename T>
concept QtDebugPrintable = std::is_class_v<T> && !requires { typename T::iterator_category; }
                           && requires(QDebug debug, const T &value) { debug << value; }
                           && !requires(const T &value) { value.begin(); value.end(); };

// Hides every PrintTo but those that argument-dependent lookup finds, so the
// concept below sees only a row's own printer.
void PrintTo() = delete;

template <typename T>
concept HasOwnPrinter = requires(const T &value, std::ostream *os) { PrintTo(value, os); };

template <typename T>
concept NamedRow = std::is_class_v<T> && !std::is_const_v<T> && !HasOwnPrinter<T>
                   && requires(const T &row) { std::string_view(row.name); };

} // namespace kova::test::print_detail

template <typename T>
    requires kova::test::print_detail::QtDebugPrintable<T>
void PrintTo(const T &value, std::ostream *os)
{
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}

// Table rows live in the tests' own (often anonymous) namespaces, where no
// shared PrintTo can reach them; GoogleTest's printer is specialised for them
// instead. A row with its own PrintTo keeps it.
namespace testing::internal {
template <kova::test::print_detail::NamedRow Row>
class UniversalPrinter<Row>
{
public:
    static void Print(const Row &row, std::ostream *os) { *os << std::string_view(row.name); }
};
} // namespace testing::internal
