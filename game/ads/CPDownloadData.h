#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Image;
class Texture;
} // namespace engine

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// One promotion ready to show: built from a downloaded entry (pictures in
// memory) or set in the editor as a built-in entry (pictures from content).
struct CPDownloadData {
    std::string gameName;
    std::string bundleID;
    // Content paths of the built-in pictures.
    std::string largeCP;
    std::string smallCP;
    // Downloaded pictures, which win over the content paths.
    std::shared_ptr<engine::Texture> largeCPPicture;
    std::shared_ptr<engine::Texture> smallCPPicture;
    int active = 1;
    int priority = 0;

    bool HasLargeCP() const { return largeCPPicture || !largeCP.empty(); }
    bool HasSmallCP() const { return smallCPPicture || !smallCP.empty(); }
    void ShowLargeCP(engine::Image* image) const;
    void ShowSmallCP(engine::Image* image) const;

    static void Reflect(engine::TypeBuilder<CPDownloadData>& t);
};

// Built-in entries: usable when one promotes another game than this one.
bool IsValidCP(const std::vector<CPDownloadData>& backupCP);
// A random built-in entry of another game; call only when IsValidCP.
const CPDownloadData& SelectBackupCp(const std::vector<CPDownloadData>& backupCP);
// The generator every promotion draws from.
std::mt19937& PromotionRandom();

} // namespace game
