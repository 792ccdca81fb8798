#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class RawImage;
class Texture;
template <class T>
class TypeBuilder;

// Makes the camera on its object draw into a picture of `size` pixels, shown
// by rawImage, instead of onto the screen. TakePhoto keeps the picture of the
// last frame still and writes it as a PNG into photoFolder of the photo root
// (the game's data folder). Headless runs draw nothing: no picture to keep.
class CameraFeed final : public Behaviour {
public:
    Ref<RawImage> rawImage;
    glm::vec2 size{512.0f, 512.0f};
    std::string photoFolder = "photos";

    void OnEnable() override;
    void OnDisable() override;

    // Keeps the last frame on the raw image and saves it; false (logged) when
    // there is no frame yet or it cannot be written.
    bool TakePhoto();
    void TakePhotoNow() { TakePhoto(); }
    // Shows the live view again.
    void Resume() { _kept = false; }
    bool IsKept() const { return _kept; }
    // The photo written last, empty before the first.
    const std::string& LastPhotoPath() const { return _lastPhoto; }
    const std::shared_ptr<Texture>& Frame() const { return _frame; }

    // The renderer's hand-off of each new frame; ignored while a photo is kept.
    void SetFrame(std::shared_ptr<Texture> frame);
    Camera* GetCamera() const;

    // The feeds of the current world that are switched on.
    static std::vector<CameraFeed*> Live();
    // Where photos are saved, under photoFolder; empty keeps none.
    static void SetPhotoRoot(std::string folder);

    static void Reflect(TypeBuilder<CameraFeed>& t);

private:
    std::shared_ptr<Texture> _frame;
    bool _kept = false;
    std::string _lastPhoto;
};

} // namespace engine
