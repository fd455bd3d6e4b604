#pragma once

#include "Quorel/QuorelEnums.h"

// Row types of the vocabulary tables. The rows themselves are generated
// (QuorelSDK/QuorelSDKData.h); only the binding's source file reads them.

/// One enumeration value and the SDK's name for it.
struct QuorelNameRow
{
    int value;
    const char* name;
};

/// An attribute-id or pin-id row: the SDK's enumerator name and the compact
/// name under which nodes know the attribute or pin.
struct QuorelShortNameRow
{
    int value;
    const char* name;
    const char* shortName;
};

/// How a render-pass record is registered: by its own name, by its own name
/// and a pin, or by a pin whose short name becomes the record's name.
enum class QuorelRenderPassForm
{
    ByName,
    ByNameAndPin,
    ByPin,
};

/// Another name under which hosts ask for a render pass.
struct QuorelRenderPassAliasRow
{
    const char* alias;
    Quorel::RenderPassId renderPassId;
};

/// One render-pass record; `name` is null for the by-pin form.
struct QuorelRenderPassRow
{
    QuorelRenderPassForm form;
    Quorel::RenderPassId renderPassId;
    const char* name;
    Quorel::PinId pinId;
    Quorel::NodeType nodeType;
    int subType;
    Quorel::ImageType imageType;
};
