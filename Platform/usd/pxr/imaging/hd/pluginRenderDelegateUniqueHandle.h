/*
 * Keeps a raw render delegate pointer together with the handle of the plug-in it came from, so
 * that the two always move as a pair. Client code can only make empty handles; a filled one comes
 * from HdRendererPlugin, a friend that may call the private constructor, and is then passed on by
 * move. Copying is deleted to keep a single owner.
 */
#ifndef PXR_IMAGING_HD_PLUGIN_RENDER_DELEGATE_UNIQUE_HANDLE_H
#define PXR_IMAGING_HD_PLUGIN_RENDER_DELEGATE_UNIQUE_HANDLE_H

/// \file hd/pluginRenderDelegateUniqueHandle.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/rendererPluginHandle.h"

#include <cstddef>

PXR_NAMESPACE_OPEN_SCOPE

class HdRenderDelegate;

/// Sole owner of a render delegate made by a renderer plug-in: deletes it
/// through that plug-in, which it keeps alive meanwhile. Moves, never copies.
class HdPluginRenderDelegateUniqueHandle final {
public:
    HdPluginRenderDelegateUniqueHandle() : _delegate(nullptr) {}
    HdPluginRenderDelegateUniqueHandle(const std::nullptr_t&) : _delegate(nullptr) {}
    HdPluginRenderDelegateUniqueHandle(HdPluginRenderDelegateUniqueHandle&& other)
        : _plugin(std::move(other._plugin)), _delegate(other._delegate)
    {
        // Without this reset, both handles would own the delegate and each would try to delete it.
        other._delegate = nullptr;
    }
    HD_API
    ~HdPluginRenderDelegateUniqueHandle();

    HD_API
    HdPluginRenderDelegateUniqueHandle& operator=(HdPluginRenderDelegateUniqueHandle&& other);
    HD_API
    HdPluginRenderDelegateUniqueHandle& operator=(const std::nullptr_t&);

    // Lends the pointer without giving up ownership, so it is valid only while a handle holds the
    // delegate.
    HdRenderDelegate* Get() const { return _delegate; }
    HdRenderDelegate* operator->() const { return _delegate; }
    // Needs a non-empty handle; test with operator bool first.
    HdRenderDelegate& operator*() const { return *_delegate; }
    explicit operator bool() const { return _delegate != nullptr; }

    /// The id of the plug-in that made the delegate.
    HD_API
    TfToken GetPluginId() const;

private:
    friend class HdRendererPlugin;

    HdPluginRenderDelegateUniqueHandle(const HdRendererPluginHandle& plugin, HdRenderDelegate* delegate)
        : _plugin(plugin), _delegate(delegate)
    {
    }

    HdPluginRenderDelegateUniqueHandle(const HdPluginRenderDelegateUniqueHandle&) = delete;
    HdPluginRenderDelegateUniqueHandle& operator=(const HdPluginRenderDelegateUniqueHandle&) = delete;

    HdRendererPluginHandle _plugin;
    HdRenderDelegate* _delegate;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
