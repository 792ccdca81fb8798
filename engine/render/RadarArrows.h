#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

class Camera;
class GameObject;
template <class T>
class TypeBuilder;

// On a full-screen UI rect: for every shown radar target that the camera
// does not see, an arrow at the screen edge on the way to it. The arrow's
// picture is one of eight directions (sprites: right first, then counter-
// clockwise), since UI pictures are not rotated.
class RadarArrows final : public Behaviour {
public:
    Ref<Camera> camera;
    std::vector<std::string> sprites;
    glm::vec2 arrowSize{56.0f, 56.0f}; // canvas units
    float edgeMargin = 40.0f;          // canvas units between an arrow's centre and the edge

    void LateUpdate() override;
    void OnDisable() override;

    // The arrows shown now, one per off-screen target.
    std::vector<GameObject*> ShownArrows() const;
    // Where on a screen of that size (pixels, y down) the arrow for a point
    // projected at screenPoint (z below 0 when behind the camera) sits, and
    // which of the eight directions it shows; false when the point is seen.
    static bool Place(glm::vec3 screenPoint, glm::vec2 screenSize, float marginPixels, glm::vec2& at,
                      int& direction);

    static void Reflect(TypeBuilder<RadarArrows>& t);

private:
    GameObject* Arrow(size_t index);

    std::vector<Ref<GameObject>> _arrows;
};

} // namespace engine
