#pragma once

// The switch behind `Testing::Recording` ("Quorel/Testing.h").

namespace Quorel::Internal {

/// Whether a `Testing::Recording` is alive: the journals record calls and
/// destroyed nodes keep their handles. Lock-free; any thread.
bool recording();

} // namespace Quorel::Internal
