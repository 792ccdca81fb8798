#pragma once

#include <cstddef>
#include <filesystem>

namespace engine {

// What a web GET does with its answer, and the limits it keeps.
struct WebOptions {
    enum class Target { Memory, File, Picture };

    static constexpr size_t kJsonMaxBytes = size_t(1) << 20;
    static constexpr size_t kPictureMaxBytes = size_t(4) << 20;
    static constexpr int kPictureMaxSide = 2048;
    static constexpr int kMaxRedirects = 3;

    Target target = Target::Memory;
    // For Target::File: written under a temporary name beside it, renamed
    // over it only when the whole answer arrived.
    std::filesystem::path file;
    // The answer's body may not be longer.
    size_t maxBytes = kJsonMaxBytes;
    // For Target::Picture: a wider or taller picture is refused.
    int maxPictureSide = kPictureMaxSide;
    double connectTimeoutSeconds = 10.0;
    double totalTimeoutSeconds = 30.0;

    static WebOptions ToMemory(size_t maxBytes = kJsonMaxBytes);
    static WebOptions ToFile(std::filesystem::path file, size_t maxBytes = kJsonMaxBytes);
    static WebOptions ToPicture();
};

} // namespace engine
