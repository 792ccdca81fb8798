/*
 * Puts a promotion's pictures into UI images and picks a random built-in promotion for a game
 * other than the running one. IsValidCP has to be true before SelectBackupCp is called, because
 * the latter keeps drawing until it finds such an entry.
 */
#include "game/ads/CPDownloadData.h"

#include "engine/image/Texture.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Device.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace game {
namespace {

void Show(engine::Image* image, const std::shared_ptr<engine::Texture>& picture, const std::string& sprite) {
    if (!image)
        return;
    // The source not in use is cleared, so an image reused for another promotion doesn't keep the
    // earlier picture.
    if (picture) {
        image->SetSprite("");
        image->picture = picture;
    } else {
        image->picture.reset();
        image->SetSprite(sprite);
    }
}

} // namespace

void CPDownloadData::Reflect(engine::TypeBuilder<CPDownloadData>& t) {
    t.Field("gameName", &CPDownloadData::gameName)
        .Field("bundleID", &CPDownloadData::bundleID)
        .Field("largeCP", &CPDownloadData::largeCP)
        .Field("smallCP", &CPDownloadData::smallCP)
        .Field("active", &CPDownloadData::active)
        .Field("priority", &CPDownloadData::priority);
}

void CPDownloadData::ShowLargeCP(engine::Image* image) const {
    Show(image, largeCPPicture, largeCP);
}

void CPDownloadData::ShowSmallCP(engine::Image* image) const {
    Show(image, smallCPPicture, smallCP);
}

bool IsValidCP(const std::vector<CPDownloadData>& backupCP) {
    const std::string& self = engine::Device::ApplicationIdentifier();
    return std::any_of(backupCP.begin(), backupCP.end(),
                       [&](const CPDownloadData& d) { return d.bundleID != self; });
}

// Redrawing keeps the odds even: with three entries, one of them this game, each of the other two
// comes up half the time. The result refers into backupCP and is valid only as long as that
// element.
const CPDownloadData& SelectBackupCp(const std::vector<CPDownloadData>& backupCP) {
    const std::string& self = engine::Device::ApplicationIdentifier();
    std::uniform_int_distribution<size_t> pick(0, backupCP.size() - 1);
    for (;;) {
        const CPDownloadData& d = backupCP[pick(PromotionRandom())];
        if (d.bundleID != self)
            return d;
    }
}

// Seeded once, on the first call; returning a reference makes all draws advance one sequence.
std::mt19937& PromotionRandom() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

} // namespace game
