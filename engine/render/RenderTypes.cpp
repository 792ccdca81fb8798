/*
 * Registers the render components and the built-in mesh names with the reflection code. A static
 * flag guards the whole list, so it runs once per process and not once per world.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraFeed.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/RadarArrows.h"
#include "engine/render/RadarTarget.h"
#include "engine/render/Sky.h"
#include "engine/render/VirtualCamera.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void RegisterRenderTypes() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a call made while they run returns at once.
    done = true;
    // A new PrimitiveType needs a row here to get a name from this list.
    EnumNames::Register<PrimitiveType>({{"Cube", PrimitiveType::Cube},
                                        {"Sphere", PrimitiveType::Sphere},
                                        {"Capsule", PrimitiveType::Capsule},
                                        {"Cylinder", PrimitiveType::Cylinder},
                                        {"Plane", PrimitiveType::Plane},
                                        {"Quad", PrimitiveType::Quad},
                                        {"Arrow", PrimitiveType::Arrow}});
    // The names are written out by hand, so renaming a class leaves its registered name unchanged
    // until the string is edited too.
    RegisterComponent<MeshRenderer, Behaviour>("MeshRenderer");
    RegisterComponent<Camera, Behaviour>("Camera");
    RegisterComponent<CameraFeed, Behaviour>("CameraFeed");
    RegisterComponent<Light, Behaviour>("Light");
    RegisterComponent<Outline, Behaviour>("Outline");
    RegisterComponent<RadarTarget, Behaviour>("RadarTarget");
    RegisterComponent<RadarArrows, Behaviour>("RadarArrows");
    RegisterComponent<Sky, Behaviour>("Sky");
    RegisterComponent<VirtualCamera, Behaviour>("VirtualCamera");
}

} // namespace engine
