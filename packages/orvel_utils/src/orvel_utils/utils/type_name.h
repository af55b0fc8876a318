#pragma once

#include <QString>

#include <typeinfo>

namespace orvel {

// The unqualified class name of a type, for messages ("DictationBloc", not "talvo::DictationBloc").
QString unqualifiedTypeName(const std::type_info& type);

template <typename T>
QString typeName() {
    return unqualifiedTypeName(typeid(T));
}

} // namespace orvel
