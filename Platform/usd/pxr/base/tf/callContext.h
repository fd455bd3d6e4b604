/*
 * Records the place in the source from which a diagnostic is issued. TF_CALL_CONTEXT fills the
 * object at its point of use, and the getters hand the parts back unchanged. It stores bare
 * pointers, so the strings must outlive every copy, as those from the macro do.
 */
#ifndef PXR_BASE_TF_CALL_CONTEXT_H
#define PXR_BASE_TF_CALL_CONTEXT_H

#include "pxr/pxr.h"

#include <cstddef>

PXR_NAMESPACE_OPEN_SCOPE

/// Where a diagnostic was issued: source file, function and line.
class TfCallContext
{
public:
    constexpr TfCallContext() = default;
    constexpr TfCallContext(const char *file, const char *function,
                            size_t line, const char *prettyFunction)
        : _file(file), _function(function), _line(line),
          _prettyFunction(prettyFunction)
    {
    }

    const char *GetFile() const { return _file; }
    const char *GetFunction() const { return _function; }
    const char *GetPrettyFunction() const { return _prettyFunction; }
    size_t GetLine() const { return _line; }

    // False for a default-constructed context, whose pointers are null.
    explicit operator bool() const { return _file && _function; }

private:
    const char *_file = nullptr;
    const char *_function = nullptr;
    size_t _line = 0;
    const char *_prettyFunction = nullptr;
};

#define TF_CALL_CONTEXT \
    ::PXR_NS::TfCallContext(__FILE__, __func__, __LINE__, __PRETTY_FUNCTION__)

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_CALL_CONTEXT_H
