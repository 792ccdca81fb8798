/*
 * Shows incoming camera pictures on a RawImage and saves one as a PNG on request. Enabled feeds
 * are listed per world, so that code supplying frames can find them through Live and hand pictures
 * to SetFrame. Taking a photo freezes the current picture, and later frames are ignored while it
 * is kept.
 */
#include "engine/render/CameraFeed.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/image/Texture.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/RawImage.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace engine {
namespace {

struct Feeds {
    std::vector<Ref<CameraFeed>> live;
};

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialized.
std::string& PhotoRoot() {
    static std::string root;
    return root;
}

// photo-20261225-031500.png, or -2, -3, ... when taken within the same second.
std::filesystem::path NewPhotoPath(const std::filesystem::path& folder) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC keeps the names free of jumps from time zones and daylight saving.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::filesystem::path path = folder / (std::string("photo-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (std::string("photo-") + stamp + "-" + std::to_string(n) + ".png");
    return path;
}

} // namespace

void CameraFeed::OnEnable() {
    World::Current().Service<Feeds>().live.emplace_back(this);
}

void CameraFeed::OnDisable() {
    // Entries whose feed no longer exists are swept out along the way.
    std::erase_if(World::Current().Service<Feeds>().live,
                  [this](const Ref<CameraFeed>& f) { return !f || f.Get() == this; });
}

std::vector<CameraFeed*> CameraFeed::Live() {
    std::vector<CameraFeed*> out;
    // Dead references are skipped, so the returned pointers are valid at the time of the call;
    // they are not kept alive.
    for (const Ref<CameraFeed>& f : World::Current().Service<Feeds>().live)
        if (CameraFeed* feed = f.Get())
            out.push_back(feed);
    return out;
}

void CameraFeed::SetPhotoRoot(std::string folder) {
    PhotoRoot() = std::move(folder);
}

Camera* CameraFeed::GetCamera() const {
    return GetGameObject()->GetComponent<Camera>();
}

void CameraFeed::SetFrame(std::shared_ptr<Texture> frame) {
    // A null frame leaves the last picture in place.
    if (_kept || !frame)
        return;
    _frame = std::move(frame);
    if (RawImage* image = rawImage.Get())
        image->picture = _frame;
}

bool CameraFeed::TakePhoto() {
    if (!_frame) {
        Log::Error("CameraFeed: '{}' has no picture to keep yet", GetName());
        return false;
    }
    // Set before saving, so the picture on show is the one being written.
    _kept = true;
    if (RawImage* image = rawImage.Get())
        image->picture = _frame;
    const std::filesystem::path data = PhotoRoot();
    if (data.empty()) {
        Log::Error("CameraFeed: '{}' has no data folder for the photo", GetName());
        return false;
    }
    std::error_code ec;
    // The error_code form does not throw. A folder that could not be made shows up when WritePng
    // fails.
    std::filesystem::create_directories(data / photoFolder, ec);
    const std::filesystem::path path = NewPhotoPath(data / photoFolder);
    if (!_frame->WritePng(path.string()))
        return false;
    // Reached only after a successful write, so a failed one leaves the previous path.
    _lastPhoto = path.string();
    Log::Info("CameraFeed: photo {}", _lastPhoto);
    return true;
}

void CameraFeed::Reflect(TypeBuilder<CameraFeed>& t) {
    t.Field("rawImage", &CameraFeed::rawImage)
        .Field("size", &CameraFeed::size)
        .Field("photoFolder", &CameraFeed::photoFolder)
        .Method("TakePhoto", &CameraFeed::TakePhotoNow)
        .Method("Resume", &CameraFeed::Resume);
}

} // namespace engine
