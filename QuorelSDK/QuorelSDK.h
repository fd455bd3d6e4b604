#pragma once

#include "Quorel/QuorelEnums.h"

#include <cstdint>
#include <string>

/// One render pass the renderer can deliver, as hosts ask for it by name.
/// Records live in the vocabulary tables until the process exits.
struct QuorelRenderPassInfo
{
    /// The pass's name: the pin's short name for passes switched on by a pin.
    std::string name;
    Quorel::RenderPassId renderPassId;
    /// Pin that switches the pass on; 0 when the pass has none.
    Quorel::PinId pinId;
    /// AOV node type that produces the pass; 0 for the beauty passes.
    Quorel::NodeType nodeType;
    /// Kind number of a cryptomatte pass, -1 for every other pass.
    int subType;
    Quorel::ImageType imageType;
};

/// The renderer SDK's vocabulary: every enumeration value with its name and
/// short name, and the render-pass records.
///
/// The tables are read-only and complete before any caller runs, even a
/// static initialiser of another file, so every lookup may run on any number
/// of threads at once without a lock. Value-to-name lookups never return
/// null: a value without a name gives "***Unknown: <value>", a value outside
/// the table "***Out of range: <value>". Each thread has one buffer per kind of
/// fallback text, which that thread's next fallback of the same kind
/// overwrites. Name-to-value lookups match exactly, byte for byte, and give 0
/// (the unknown entry) for a name they do not know.
///
/// Every value-to-name lookup also takes a plain int, so that a literal 0 or
/// an integer variable never picks the name overload (which would build a
/// string from a null pointer).
namespace QuorelSDK {

/// The pass id that stands for "no render pass".
constexpr Quorel::RenderPassId NoRenderPass = static_cast<Quorel::RenderPassId>(5000);

/// Attribute value type name (AT_...); values 0 to 255.
const char* AttributeType(Quorel::AttributeType type);
inline const char* AttributeType(int type) { return AttributeType(static_cast<Quorel::AttributeType>(type)); }
/// Attribute value type of an AT_ name, or AT_UNKNOWN.
Quorel::AttributeType AttributeType(const std::string& name);

/// Pin type name (PT_...); values 0 to 255.
const char* PinType(Quorel::NodePinType type);
inline const char* PinType(int type) { return PinType(static_cast<Quorel::NodePinType>(type)); }
/// Pin type of a PT_ name, or PT_UNKNOWN.
Quorel::NodePinType PinType(const std::string& name);

/// Node graph type name (GT_...); values 0 to 255.
const char* NodeGraphType(Quorel::NodeGraphType type);
inline const char* NodeGraphType(int type) { return NodeGraphType(static_cast<Quorel::NodeGraphType>(type)); }
/// Node graph type of a GT_ name, or GT_UNKNOWN.
Quorel::NodeGraphType NodeGraphType(const std::string& name);

/// Node type name (NT_...); values 0 to 65535.
const char* NodeType(Quorel::NodeType type);
inline const char* NodeType(int type) { return NodeType(static_cast<Quorel::NodeType>(type)); }
/// Node type of an NT_ name, or NT_UNKNOWN.
Quorel::NodeType NodeType(const std::string& name);

/// Long attribute name (A_...); values 0 to 4095.
const char* AttributeId(Quorel::AttributeId id);
inline const char* AttributeId(int id) { return AttributeId(static_cast<Quorel::AttributeId>(id)); }
/// Attribute id of a long A_ name (short names are not searched), or A_UNKNOWN.
Quorel::AttributeId AttributeId(const std::string& name);

/// Short attribute name ("detectInstances"); values 0 to 4095.
const char* AttributeIdName(Quorel::AttributeId id);
inline const char* AttributeIdName(int id) { return AttributeIdName(static_cast<Quorel::AttributeId>(id)); }
/// Attribute id of a short name, or A_UNKNOWN. A name that is not found and
/// holds underscores is tried once more with every underscore as a blank.
Quorel::AttributeId AttributeIdName(const std::string& name);

/// Long pin name (P_...); values 0 to 4095.
const char* PinId(Quorel::PinId id);
inline const char* PinId(int id) { return PinId(static_cast<Quorel::PinId>(id)); }
/// Pin id of a long P_ name (short names are not searched), or P_UNKNOWN.
Quorel::PinId PinId(const std::string& name);

/// Short pin name ("albedo"), as nodes name the pin; values 0 to 4095.
const char* PinIdName(Quorel::PinId id);
inline const char* PinIdName(int id) { return PinIdName(static_cast<Quorel::PinId>(id)); }
/// Pin id of a short name, or P_UNKNOWN, with the same underscore retry as
/// AttributeIdName ("falloff_index" finds "falloff index").
Quorel::PinId PinIdName(const std::string& name);

/// Built-in graph name; the SDK names none, so always a fallback text.
const char* BuiltinGraphId(int id);

/// The form in which render-pass names are compared: ASCII letters in lower
/// case, every other byte but digits dropped, a leading "renderpass" removed
/// once ("renderPass Emit" and "emit" both give "emit").
std::string StringToPassName(const std::string& name);

/// Pass id of a render-pass name or alias in any form that normalises to it,
/// or NoRenderPass.
Quorel::RenderPassId RenderPassId(const std::string& name);

/// Record of a pass id, or null (always null for NoRenderPass).
const QuorelRenderPassInfo* RenderPassInfo(Quorel::RenderPassId id);
inline const QuorelRenderPassInfo* RenderPassInfo(int id) { return RenderPassInfo(static_cast<Quorel::RenderPassId>(id)); }
/// Record of a render-pass name or alias (normalised first), or null.
const QuorelRenderPassInfo* RenderPassInfo(const std::string& name);

/// Pin that switches a pass on, for passes registered by their pin; else 0.
Quorel::PinId RenderPassIdToPinId(Quorel::RenderPassId id);
inline Quorel::PinId RenderPassIdToPinId(int id) { return RenderPassIdToPinId(static_cast<Quorel::RenderPassId>(id)); }

/// Byte size of `count` values of `type`, rounded up to a multiple of 4.
/// For AT_STRING and AT_FILENAME, `data` holds `count` NUL-terminated strings
/// back to back and is read only when `count` is not 0; no other type reads
/// it. Gives 0 for AT_UNKNOWN, an unknown type, string data that is null, and
/// a size that does not fit 32 bits: callers skip such a value.
uint32_t QuorelAttributeSize(const void* data, Quorel::AttributeType type, unsigned int count);

} // namespace QuorelSDK
