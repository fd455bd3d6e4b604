#ifndef PXR_BASE_ARCH_DEMANGLE_H
#define PXR_BASE_ARCH_DEMANGLE_H

/// \file arch/demangle.h
/// Readable names of C++ types, as USD prints and registers them.

#include "pxr/pxr.h"

#include <string>
#include <typeindex>
#include <typeinfo>

PXR_NAMESPACE_OPEN_SCOPE

/// Replaces the mangled type name \p typeName by its readable form: std::string
/// is spelled "string", "std::" and the library's inner namespace are dropped.
/// False (and \p typeName unchanged) when it cannot be demangled.
bool ArchDemangle(std::string* typeName);

/// The readable form of a mangled type name; empty when it cannot be demangled.
std::string ArchGetDemangled(const std::string& typeName);
std::string ArchGetDemangled(const char* typeName);

inline std::string ArchGetDemangled(const std::type_info& typeInfo)
{
    return ArchGetDemangled(typeInfo.name());
}

inline std::string ArchGetDemangled(const std::type_index& typeIndex)
{
    return ArchGetDemangled(typeIndex.name());
}

template <typename T>
inline std::string ArchGetDemangled()
{
    return ArchGetDemangled(typeid(T).name());
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_ARCH_DEMANGLE_H
