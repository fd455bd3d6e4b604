#ifndef PXR_IMAGING_HF_PLUGIN_DESC_H
#define PXR_IMAGING_HF_PLUGIN_DESC_H

/// \file hf/pluginDesc.h

#include "pxr/pxr.h"
#include "pxr/base/tf/token.h"

#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// A plug-in as the registry lists it: its id (the type name), display
/// name and priority (higher first).
struct HfPluginDesc {
    TfToken id;
    std::string displayName;
    int priority;
};

typedef std::vector<HfPluginDesc> HfPluginDescVector;

PXR_NAMESPACE_CLOSE_SCOPE

#endif
