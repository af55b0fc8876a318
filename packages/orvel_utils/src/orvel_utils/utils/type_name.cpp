/*
 * Produces a readable class name from type_info by demangling it on GCC and Clang, or stripping
 * the class and struct keywords elsewhere, then removing every namespace qualifier.
 */
#include "orvel_utils/utils/type_name.h"

#include <QRegularExpression>

#include <cstdlib>
#include <memory>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace orvel {

QString unqualifiedTypeName(const std::type_info& type) {
    QString name;
#if defined(__GNUG__)
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw mangled name is kept.
    name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
#else
    name = QString::fromUtf8(type.name());
    name.remove(QRegularExpression(QStringLiteral("\\b(class|struct) ")));
#endif
    // Drop namespace qualifiers, also inside template arguments.
    static const QRegularExpression qualifier(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_]*::"));
    // For example "a::b::C<d::E>" becomes "C<E>".
    name.remove(qualifier);
    return name;
}

} // namespace orvel
