#pragma once

// USD values as the renderer takes them: a value triple of bytes laid out as
// the SDK's attribute type, that type and an element count. Render settings,
// camera and light attributes, settings-file entries and the parameters of
// renderer material nodes all cross here. Stateless; runs on the caller's
// thread.

#include "Quorel/QuorelEnums.h"

#include "pxr/pxr.h"
#include "pxr/base/vt/value.h"

#include <functional>
#include <string>

class OutputSceneNodePrototype;
class OutputSceneNodeSettings;

PXR_NAMESPACE_OPEN_SCOPE

/// Receives one converted value. `data` is valid only during the call (it
/// points into the value or into a temporary of the conversion): receivers
/// copy the bytes.
using HdQuorelValueCallback = std::function<void(const void* data, Quorel::AttributeType type, unsigned count)>;

/// Converts `value` and calls `callback` at most once: an empty value as
/// (null, AT_UNKNOWN, 0); scalars, vectors, ranges, matrices (as the SDK's
/// 3x4 float matrix), texts, asset paths (the resolved path, else the
/// authored one), tokens (AT_INT when the text starts with a decimal integer
/// that fits, else AT_STRING) and arrays of floats, float3s, float4s and
/// strings, doubles narrowed to float. Any other type prints one line,
/// "Unsupported Hydra value type: " and its type name, and calls nothing.
void ConvertValue(const VtValue& value, const HdQuorelValueCallback& callback);

/// Stores `value` on `prototype` by pin and attribute id; nothing when both
/// ids are 0.
void AddNodePrototypeValue(OutputSceneNodePrototype& prototype, const VtValue& value, Quorel::PinId pin,
                           Quorel::AttributeId attribute);
/// Stores `value` on `prototype` by the pin's short name; nothing for an
/// empty name.
void AddNodePrototypeNamedValue(OutputSceneNodePrototype& prototype, const VtValue& value,
                                const std::string& pinName);
/// Stores a parameter of a renderer node by its name: a pin ("P_" name or
/// short pin name) and an attribute ("A_" name or short name) it names are
/// stored by id; otherwise "quorel_plugin_version" (a GfVec4i) sets the node
/// version, "HO_OSL_rawCode" (a std::string) the node's OSL code (other value
/// types of these two are ignored), and any other name stores by pin name.
void AddNodePrototypeValue(OutputSceneNodePrototype& prototype, const VtValue& value, const std::string& name);

/// Stores `value` in `settings` under the colon-separated `key` (an empty
/// value disables a node the key names, as the tree's grammar says). Returns
/// whether the tree changed since its owner last took its change flag; false
/// for a null tree.
bool AddNodeSetting(OutputSceneNodeSettings* settings, const std::string& key, const VtValue& value);

PXR_NAMESPACE_CLOSE_SCOPE
