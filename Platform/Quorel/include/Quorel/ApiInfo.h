#pragma once

#include "Quorel/QuorelEnums.h"

namespace Quorel {

/// How the SDK names one render pass.
struct ApiRenderPassInfo
{
    RenderPassId renderPassId;     ///< the pass; -1 in the record of unknown passes
    const char* name;              ///< display name, words separated by blanks ("Diffuse direct")
    const char* exrLayerName;      ///< layer name in EXR files ("DiffuseDirect")
    const char* shortExrLayerName; ///< short layer name ("DifDir")
};

/// Facts about the SDK.
class ApiInfo final
{
public:
    /// The names of `id`. An id the SDK does not know gives one shared record
    /// named "Unknown". The records live as long as the library.
    static const ApiRenderPassInfo& renderPassInfo(RenderPassId id);

    ApiInfo() = delete;
};

} // namespace Quorel
