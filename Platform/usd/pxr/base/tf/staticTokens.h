#ifndef PXR_BASE_TF_STATIC_TOKENS_H
#define PXR_BASE_TF_STATIC_TOKENS_H

// Static token tables.
//
//   #define MY_TOKENS (alpha) ((beta, "beta:text"))
//   TF_DECLARE_PUBLIC_TOKENS(MyTokens, MY_TOKENS);     // in a header
//   TF_DEFINE_PUBLIC_TOKENS(MyTokens, MY_TOKENS);      // in one .cpp
//   TF_DEFINE_PRIVATE_TOKENS(_tokens, (gamma));        // file-local table
//
// Access as MyTokens->alpha; MyTokens->allTokens lists every token in the
// order given. A table is built on first access, safely from any thread.

#include "pxr/pxr.h"
#include "pxr/base/tf/staticData.h"
#include "pxr/base/tf/token.h"

#include <vector>

#define _TF_TOK_CAT(a, b) _TF_TOK_CAT_I(a, b)
#define _TF_TOK_CAT_I(a, b) a##b
#define _TF_TOK_STR(x) #x

// An element is either `name` or `(name, "text")`.
#define _TF_TOK_PROBE(...) ~, 1
#define _TF_TOK_SECOND(a, b, ...) b
#define _TF_TOK_SECOND_X(...) _TF_TOK_SECOND(__VA_ARGS__)
#define _TF_TOK_IS_TUPLE(x) _TF_TOK_SECOND_X(_TF_TOK_PROBE x, 0, ~)
#define _TF_TOK_TUPLE_NAME(name, text) name
#define _TF_TOK_TUPLE_TEXT(name, text) text
#define _TF_TOK_NAME_0(x) x
#define _TF_TOK_NAME_1(x) _TF_TOK_TUPLE_NAME x
#define _TF_TOK_TEXT_0(x) _TF_TOK_STR(x)
#define _TF_TOK_TEXT_1(x) _TF_TOK_TUPLE_TEXT x
#define _TF_TOK_NAME(x) _TF_TOK_CAT(_TF_TOK_NAME_, _TF_TOK_IS_TUPLE(x))(x)
#define _TF_TOK_TEXT(x) _TF_TOK_CAT(_TF_TOK_TEXT_, _TF_TOK_IS_TUPLE(x))(x)

// Walks a sequence (a)(b)(c) by alternating two macros; the generated text
// must hold no top-level comma, since it passes through _TF_TOK_CAT.
#define _TF_TOK_MEMBER(x) \
    const ::PXR_NS::TfToken _TF_TOK_NAME(x) = \
        ::PXR_NS::TfToken(_TF_TOK_TEXT(x), ::PXR_NS::TfToken::Immortal);
#define _TF_TOK_MEMBERS(seq) _TF_TOK_CAT(_TF_TOK_MEMBERS_A seq, _END)
#define _TF_TOK_MEMBERS_A(x) _TF_TOK_MEMBER(x) _TF_TOK_MEMBERS_B
#define _TF_TOK_MEMBERS_B(x) _TF_TOK_MEMBER(x) _TF_TOK_MEMBERS_A
#define _TF_TOK_MEMBERS_A_END
#define _TF_TOK_MEMBERS_B_END

#define _TF_TOK_PUSH(x) allTokens.push_back(_TF_TOK_NAME(x));
#define _TF_TOK_PUSHES(seq) _TF_TOK_CAT(_TF_TOK_PUSHES_A seq, _END)
#define _TF_TOK_PUSHES_A(x) _TF_TOK_PUSH(x) _TF_TOK_PUSHES_B
#define _TF_TOK_PUSHES_B(x) _TF_TOK_PUSH(x) _TF_TOK_PUSHES_A
#define _TF_TOK_PUSHES_A_END
#define _TF_TOK_PUSHES_B_END

#define _TF_TOK_STRUCT(type, seq)                                  \
    struct type {                                                  \
        type() { _TF_TOK_PUSHES(seq) }                             \
        _TF_TOK_MEMBERS(seq)                                       \
        std::vector<::PXR_NS::TfToken> allTokens;                  \
    }

#define _TF_TOK_DECLARE2(key, seq) _TF_TOK_DECLARE3(key, , seq)
#define _TF_TOK_DECLARE3(key, api, seq)                            \
    _TF_TOK_STRUCT(key##_StaticTokenType, seq);                    \
    extern api ::PXR_NS::TfStaticData<key##_StaticTokenType> key
#define _TF_TOK_PICK(a, b, c, name, ...) name

/// Declares the public table \p key: TF_DECLARE_PUBLIC_TOKENS(key, seq) or
/// TF_DECLARE_PUBLIC_TOKENS(key, exportMacro, seq).
#define TF_DECLARE_PUBLIC_TOKENS(...) \
    _TF_TOK_PICK(__VA_ARGS__, _TF_TOK_DECLARE3, _TF_TOK_DECLARE2, ~)(__VA_ARGS__)

/// Defines the table declared by TF_DECLARE_PUBLIC_TOKENS (same sequence).
#define TF_DEFINE_PUBLIC_TOKENS(key, seq) \
    ::PXR_NS::TfStaticData<key##_StaticTokenType> key

/// Declares and defines a table visible only in this source file.
#define TF_DEFINE_PRIVATE_TOKENS(key, seq)                         \
    namespace {                                                    \
    _TF_TOK_STRUCT(key##_PrivateStaticTokenType, seq);             \
    }                                                              \
    static ::PXR_NS::TfStaticData<key##_PrivateStaticTokenType> key

#endif // PXR_BASE_TF_STATIC_TOKENS_H
