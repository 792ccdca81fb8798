// Draws the repeating surface pictures of the rooms and the school yard into
// content/Pictures/Surfaces: wooden planks, floor tiles, carpet, wall
// plaster, brick, grass, asphalt and paving slabs. Each picture tiles
// seamlessly; all but the brick are grey so that a material's colour tints
// them. The output is checked in, so the game never needs this tool.
//   make_surface_textures FOLDER          writes the pictures
//   make_surface_textures --check FOLDER  fails when a picture there differs

#include "engine/image/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 256;

struct Rgb {
    float r, g, b;
};

Rgb Grey(float v) {
    return {v, v, v};
}

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// A hash of integer coordinates in 0..1, the same on every machine.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffffu) / float(0x1000000);
}

int Wrap(int v, int period) {
    return ((v % period) + period) % period;
}

// Smooth value noise in 0..1 over a lattice that repeats every periodX
// cells across and periodY down.
float Noise(float x, float y, int periodX, int periodY, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) { return Hash(Wrap(i, periodX), Wrap(j, periodY), seed); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Octaves of noise over a picture side: u, v in 0..1; cells across at the
// first octave, each next one twice as fine and half as strong. 0..1.
float Fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(u * float(cells), v * float(cells), cells, cells, seed + uint32_t(o)) * weight;
        total += weight;
        weight *= 0.5f;
        cells *= 2;
    }
    return sum / total;
}

using Painter = std::function<Rgb(int x, int y)>;

std::shared_ptr<engine::Texture> Paint(const Painter& paint) {
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Rgb c = paint(x, y);
            uint8_t* p = &pixels[(size_t(y) * kSide + size_t(x)) * 4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = 255;
        }
    return std::make_shared<engine::Texture>(kSide, kSide, std::move(pixels));
}

float U(int x) {
    return (float(x) + 0.5f) / float(kSide);
}

// Boards running across, eight to a picture, each cut into lengths whose
// joints are staggered from row to row; grain streaks along the board.
Rgb Planks(int x, int y) {
    constexpr int kRow = kSide / 8;
    const int row = y / kRow;
    const int shift = int(Hash(row, 0, 11) * kSide);
    const int along = Wrap(x + shift, kSide);
    const int board = along / (kSide / 2);
    const float tone = 0.80f + 0.14f * Hash(row, board, 12);
    const float grain = Fbm(U(x), U(y), 4, 3, 13);
    const float streak = 0.5f + 0.5f * std::sin((U(y) * 120.0f + grain * 22.0f) * 3.14159f);
    // Fibres: long along the board, thin across it.
    const float fibre = Noise(U(x) * 8.0f, U(y) * 160.0f, 8, 160, 14);
    float v = tone * (0.88f + 0.07f * streak * streak + 0.12f * (fibre - 0.5f));
    if (y % kRow == 0 || along % (kSide / 2) == 0)
        v *= 0.55f; // the gaps between boards
    else if (y % kRow == kRow - 1)
        v *= 0.85f;
    return Mix(Grey(v), Scale(Rgb{1.0f, 0.93f, 0.84f}, v), 0.5f);
}

// Square tiles, four to a side, with grout between them.
Rgb Tiles(int x, int y) {
    constexpr int kTile = kSide / 4;
    const int tx = x / kTile, ty = y / kTile;
    const int ex = x % kTile, ey = y % kTile;
    const float tone = 0.90f + 0.06f * Hash(tx, ty, 21);
    const float cloud = Fbm(U(x), U(y), 8, 3, 22);
    const float speck = Hash(x, y, 23) > 0.97f ? -0.06f : 0.0f;
    float v = tone * (0.95f + 0.07f * (cloud - 0.5f)) + speck;
    if (ex < 2 || ey < 2)
        v = 0.62f + 0.05f * cloud; // grout
    else if (ex == 2 || ey == 2)
        v *= 0.93f;
    else if (ex == kTile - 1 || ey == kTile - 1)
        v = std::min(v * 1.04f, 1.0f);
    return Grey(v);
}

// A short pile: fine fibres over a faint mottle.
Rgb Carpet(int x, int y) {
    const float mottle = Fbm(U(x), U(y), 8, 2, 31);
    const float fibre = Fbm(U(x), U(y), 128, 1, 32);
    const float grain = Hash(x, y, 33);
    return Grey(0.80f + 0.10f * (mottle - 0.5f) + 0.14f * (fibre - 0.5f) + 0.06f * (grain - 0.5f));
}

// Painted plaster: nearly flat, a soft unevenness and a fine sand.
Rgb Plaster(int x, int y) {
    const float broad = Fbm(U(x), U(y), 4, 3, 41);
    const float sand = Hash(x, y, 42);
    return Grey(0.94f + 0.05f * (broad - 0.5f) + 0.025f * (sand - 0.5f));
}

// Red brick in stretcher bond: sixteen courses of four bricks, every other
// course shifted by half a brick, in light mortar.
Rgb Brick(int x, int y) {
    constexpr int kCourse = kSide / 16, kLength = kSide / 4;
    const int course = y / kCourse;
    const int along = Wrap(x + (course % 2) * (kLength / 2), kSide);
    const int brick = along / kLength;
    const int ex = along % kLength, ey = y % kCourse;
    const float rough = Fbm(U(x), U(y), 32, 2, 51);
    if (ex < 2 || ey < 2) {
        const float m = 0.74f + 0.08f * (rough - 0.5f);
        return {m, m * 0.97f, m * 0.92f};
    }
    const float pick = Hash(brick, course, 52);
    const Rgb dark{0.50f, 0.22f, 0.16f}, red{0.68f, 0.32f, 0.22f}, light{0.76f, 0.45f, 0.33f};
    Rgb c = pick < 0.5f ? Mix(dark, red, pick * 2.0f) : Mix(red, light, (pick - 0.5f) * 2.0f);
    c = Scale(c, 0.92f + 0.16f * (rough - 0.5f) + 0.05f * (Hash(x, y, 53) - 0.5f));
    if (ey == 2 || ex == 2)
        c = Scale(c, 0.85f); // the shaded top and left edge
    return c;
}

// Grass: blades as fine streaks over clumps of lighter and darker growth.
Rgb Grass(int x, int y) {
    const float clumps = Fbm(U(x), U(y), 4, 3, 61);
    const float blades = Fbm(U(x), U(y) * 0.25f, 128, 1, 62);
    const float seed = Hash(x, y, 63);
    float v = 0.82f + 0.16f * (clumps - 0.5f) + 0.20f * (blades - 0.5f) + 0.06f * (seed - 0.5f);
    return {v * 0.97f, v, v * 0.9f};
}

// Asphalt: dark and light grains in a binder that darkens where it is worn.
Rgb Asphalt(int x, int y) {
    const float wear = Fbm(U(x), U(y), 4, 3, 71);
    const float grain = Hash(x, y, 72);
    float v = 0.86f + 0.08f * (wear - 0.5f);
    if (grain > 0.93f)
        v += 0.12f;
    else if (grain < 0.08f)
        v -= 0.12f;
    else
        v += 0.05f * (Fbm(U(x), U(y), 64, 1, 73) - 0.5f);
    return Grey(v);
}

// Concrete paving slabs, four to a side, with narrow dark joints.
Rgb Paving(int x, int y) {
    constexpr int kSlab = kSide / 4;
    const int sx = x / kSlab, sy = y / kSlab;
    const int ex = x % kSlab, ey = y % kSlab;
    const float tone = 0.86f + 0.08f * Hash(sx, sy, 81);
    const float rough = Fbm(U(x), U(y), 16, 3, 82);
    float v = tone * (0.94f + 0.12f * (rough - 0.5f)) + 0.04f * (Hash(x, y, 83) - 0.5f);
    if (ex < 1 || ey < 1)
        v *= 0.6f;
    else if (ex == 1 || ey == 1)
        v *= 0.85f;
    return Grey(v);
}

struct Surface {
    const char* name;
    Rgb (*paint)(int, int);
};

const Surface kSurfaces[] = {
    {"WoodPlanks", Planks}, {"FloorTiles", Tiles}, {"Carpet", Carpet},   {"Plaster", Plaster},
    {"Brick", Brick},       {"Grass", Grass},      {"Asphalt", Asphalt}, {"Paving", Paving},
};

// Equal but for a step of rounding, which another maths library may take differently.
bool Same(const engine::Texture& a, const engine::Texture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    return std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin(),
                      [](uint8_t p, uint8_t q) { return std::abs(int(p) - int(q)) <= 2; });
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s [--check] FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    std::error_code ec;
    if (!check)
        std::filesystem::create_directories(folder, ec);
    int failures = 0;
    for (const Surface& s : kSurfaces) {
        const std::shared_ptr<engine::Texture> picture = Paint(s.paint);
        const std::string file = (folder / (std::string(s.name) + ".png")).string();
        if (check) {
            const std::shared_ptr<engine::Texture> shipped = engine::Texture::FromFile(file);
            if (!shipped || !Same(*shipped, *picture)) {
                std::fprintf(stderr, "%s is not what the tool draws; run make_surface_textures %s\n",
                             file.c_str(), folder.string().c_str());
                ++failures;
            }
        } else if (!picture->WritePng(file)) {
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
