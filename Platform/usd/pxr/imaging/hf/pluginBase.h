#ifndef PXR_IMAGING_HF_PLUGIN_BASE_H
#define PXR_IMAGING_HF_PLUGIN_BASE_H

/// \file hf/pluginBase.h

#include "pxr/pxr.h"
#include "pxr/imaging/hf/api.h"

PXR_NAMESPACE_OPEN_SCOPE

/// Base of the plug-ins an HfPluginRegistry creates and counts references to.
class HfPluginBase {
public:
    HF_API
    virtual ~HfPluginBase();

protected:
    HfPluginBase() = default;

private:
    HfPluginBase(const HfPluginBase&) = delete;
    HfPluginBase& operator=(const HfPluginBase&) = delete;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
