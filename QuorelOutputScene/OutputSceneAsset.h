#pragma once

// Assets read through the host's asset resolver: files the renderer cannot
// open itself, such as an image inside a package ("pkg.usdz[tex.png]").

#include <cstddef>
#include <memory>
#include <string>

/// The bytes of the asset at `path`, opened through the USD asset resolver as
/// given (not resolved first); null, with `size` 0, when it cannot be opened
/// or holds nothing. The bytes stay valid while the result is held. Any
/// thread; no lock of ours.
std::shared_ptr<const char> ReadAsset(std::string const& path, size_t& size);
