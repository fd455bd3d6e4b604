/*
 * Counts references to a renderer plug-in by pairing every non-null pointer it holds with one
 * reference in HdRendererPluginRegistry. Copying adds a reference, moving hands it over, and
 * destruction or assigning null releases it. Only the registry and the plug-in class can wrap a
 * raw pointer, after adding the reference themselves.
 */
#ifndef PXR_IMAGING_HD_RENDERER_PLUGIN_HANDLE_H
#define PXR_IMAGING_HD_RENDERER_PLUGIN_HANDLE_H

/// \file hd/rendererPluginHandle.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/tf/token.h"

#include <cstddef>

PXR_NAMESPACE_OPEN_SCOPE

class HdRendererPlugin;

/// A counted reference to a renderer plug-in of the registry; the plug-in
/// lives while a handle to it does.
class HdRendererPluginHandle final {
public:
    HdRendererPluginHandle() : _plugin(nullptr) {}
    HdRendererPluginHandle(const std::nullptr_t&) : _plugin(nullptr) {}
    HD_API
    HdRendererPluginHandle(const HdRendererPluginHandle& other);
    HdRendererPluginHandle(HdRendererPluginHandle&& other) : _plugin(other._plugin) { other._plugin = nullptr; }
    HD_API
    ~HdRendererPluginHandle();

    HD_API
    HdRendererPluginHandle& operator=(const HdRendererPluginHandle& other);
    HD_API
    HdRendererPluginHandle& operator=(HdRendererPluginHandle&& other);
    HD_API
    HdRendererPluginHandle& operator=(const std::nullptr_t&);

    HdRendererPlugin* Get() const { return _plugin; }
    HdRendererPlugin* operator->() const { return _plugin; }
    // The handle must not be empty here or in operator->; test it with operator bool first.
    HdRendererPlugin& operator*() const { return *_plugin; }
    explicit operator bool() const { return _plugin != nullptr; }

private:
    friend class HdRendererPluginRegistry;
    friend class HdRendererPlugin;

    // Takes over a reference already added.
    explicit HdRendererPluginHandle(HdRendererPlugin* plugin) : _plugin(plugin) {}

    // Either null or backed by exactly one reference that this handle must release.
    HdRendererPlugin* _plugin;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
