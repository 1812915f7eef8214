#pragma once
// An orthographic camera looking down the z axis at its object's position.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Camera : public Component {
public:
    // Half the visible height in world units.
    float orthographicSize = 5.f;
    Color backgroundColor = Color::rgb(30, 36, 48);

    // Width over height of the output; follows the render device when there is one.
    float aspect() const;
    void setAspectOverride(float aspect) { _aspectOverride = aspect; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Viewport: (0, 0) bottom-left to (1, 1) top-right.
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    // Screen: pixels from the bottom-left corner.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // World units per screen pixel.
    float unitsPerPixel() const;

private:
    float _aspectOverride = 0;
};

} // namespace engine
