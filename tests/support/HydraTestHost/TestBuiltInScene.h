#pragma once

// The scene the render tool draws when it is given no stage, and the frame
// tests use: a camera looking at three boxes standing on a ground plane, lit
// by a distant light. Every prim is the test host's, so the same scene
// reaches any render delegate; prim kinds a delegate does not translate are
// simply not drawn.

#include "support/HydraTestHost/TestSceneDelegate.h"

#include "pxr/usd/sdf/path.h"

#include <array>

PXR_NAMESPACE_OPEN_SCOPE

struct TestBuiltInScene {
    static const SdfPath& Camera();
    static const SdfPath& Ground();
    /// The boxes, from left to right.
    static const std::array<SdfPath, 3>& Boxes();
    static const SdfPath& Light();

    /// Adds the scene's prims to `scene`: ground plane 20 x 20 units at
    /// height 0, three unit boxes on it, the camera 8 units in front of them
    /// looking slightly down, the distant light from the upper left.
    static void Add(TestSceneDelegate& scene);
};

PXR_NAMESPACE_CLOSE_SCOPE
