#pragma once

// The scene the render tool draws when it is given no stage, and the frame
// tests use: a camera looking at three boxes standing on a ground plane, a
// row of balls (points) before them, a wire (basis curves) above them and
// two small cubes of one instancer beside them, lit by a distant light under
// a blue dome.
// Every prim is the test host's, so the same scene reaches any render
// delegate; prim kinds a delegate does not translate are simply not drawn.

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
    static const SdfPath& Sky();
    static const SdfPath& Balls();
    static const SdfPath& Wire();
    static const SdfPath& Instancer();

    /// Adds the scene's prims to `scene`: ground plane 20 x 20 units at
    /// height 0, three unit boxes on it, the camera 8 units in front of them
    /// looking slightly down, the distant light from the upper left; the
    /// balls 0.4 units wide, the wire 0.1 thick, the instanced cubes 0.5.
    static void Add(TestSceneDelegate& scene);
};

PXR_NAMESPACE_CLOSE_SCOPE
