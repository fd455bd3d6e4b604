/*
 * Turns the compiler's mangled type names into short readable ones. The public functions all end
 * in ArchDemangle, which demangles first and then shortens the result, so a name that fails is
 * never partly rewritten.
 */
#include "pxr/base/arch/demangle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

#define ARCH_STRINGIZE_EXPANDED(x) #x
// The second macro level expands the argument first; with one level the macro's own name would be
// quoted instead of its value.
#define ARCH_STRINGIZE(x) ARCH_STRINGIZE_EXPANDED(x)

// Demangles a type name; "P" + name makes the demangler accept builtin types
// ("i" alone is not a mangled name, "Pi" is "int*").
bool _DemangleRaw(std::string* name)
{
    // The added pointer is taken off again below: "i" goes in as "Pi", comes back as "int*" and
    // ends as "int". A result that does not end in the star, such as "void (*)()", counts as a
    // failure.
    const std::string input = "P" + *name;
    int status = 0;
    char* plain = abi::__cxa_demangle(input.c_str(), nullptr, nullptr, &status);
    if (!plain) {
        return false;
    }
    const size_t length = std::strlen(plain);
    const bool ok = length > 1 && plain[length - 1] == '*';
    if (ok) {
        name->assign(plain, length - 1);
    }
    std::free(plain);
    return ok;
}

void _EraseAll(std::string* text, const std::string& what)
{
    for (size_t pos = text->find(what); pos != std::string::npos; pos = text->find(what, pos)) {
        text->erase(pos, what.size());
    }
}

// The full string type must be replaced before "std::" is erased, because its own spelling
// contains "std::" and would no longer match.
void _Simplify(std::string* name)
{
    static const std::string stringName = [] {
        std::string s = typeid(std::string).name();
        _DemangleRaw(&s);
        return s;
    }();
    for (size_t pos = name->find(stringName); pos != std::string::npos; pos = name->find(stringName, pos)) {
        name->replace(pos, stringName.size(), "string");
        pos += 6;
        // "Foo<string >" and "Foo<string>" print alike.
        while (pos < name->size() && (*name)[pos] == ' ') {
            name->erase(pos, 1);
        }
    }
    _EraseAll(name, "std::");
    _EraseAll(name, ARCH_STRINGIZE(PXR_INTERNAL_NS) "::");
}

} // namespace

bool ArchDemangle(std::string* typeName)
{
    if (!_DemangleRaw(typeName)) {
        return false;
    }
    _Simplify(typeName);
    return true;
}

std::string ArchGetDemangled(const std::string& typeName)
{
    std::string name = typeName;
    return ArchDemangle(&name) ? name : std::string();
}

std::string ArchGetDemangled(const char* typeName)
{
    return typeName ? ArchGetDemangled(std::string(typeName)) : std::string();
}

PXR_NAMESPACE_CLOSE_SCOPE
