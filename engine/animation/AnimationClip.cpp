/*
 * Reads a keyframed clip from JSON into flat float arrays, one set per track, and samples those
 * arrays at a given time. Loading has two phases: the field readers set up in Reflect check each
 * value's shape and gather PendingTrack records behind the clip's _raw pointer, then one deferred
 * step, CheckAndCompile, checks what depends on several fields at once and builds the final
 * tracks. Sample leans on what loading guarantees: at least one key, strictly increasing times,
 * rotations as x, y, z, w, and tangents for cubic tracks.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/core/Transform.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace engine {
namespace {

// Ties a property name in the file to the value it drives. "rotation" and "euler" share
// ClipProperty::Rotation, so fileWidth (4 or 3) is what tells Compile which of the two a track
// used.
struct PropertyLayout {
    const char* name;
    ClipProperty property;
    uint8_t fileWidth; // floats per key in the file
};

constexpr PropertyLayout kProperties[] = {
    {"position", ClipProperty::Position, 3},     {"rotation", ClipProperty::Rotation, 4},
    {"euler", ClipProperty::Rotation, 3},        {"scale", ClipProperty::Scale, 3},
    {"active", ClipProperty::Active, 1},         {"anchoredPosition", ClipProperty::AnchoredPosition, 2},
    {"sizeDelta", ClipProperty::SizeDelta, 2},   {"color", ClipProperty::Color, 4},
    {"fillAmount", ClipProperty::FillAmount, 1},
};

// Names match exactly, case included. The result points into the constant table, so a PendingTrack
// can keep it for as long as it likes.
const PropertyLayout* FindProperty(const std::string& name) {
    for (const PropertyLayout& p : kProperties)
        if (name == p.name)
            return &p;
    return nullptr;
}

// A track as the file gives it, before it is compiled.
struct RawKey {
    float time = 0.0f;
    // `in` and `out` stay empty when the file gives no tangent; Compile tells a given tangent from
    // an absent one by that alone.
    std::vector<float> value, in, out;
};

// `track` names the track in messages ("track 'Hips/Spine'").
float ReadNumber(const JsonValue& j, LoadContext& ctx, const std::string& track) {
    // JSON has no NaN and many writers put null in its place, so null gets its own message. Code
    // after a Fail here and below counts on Fail not returning.
    if (j.IsNull())
        ctx.Fail(track + ": value is NaN (null)");
    if (!j.IsNumber())
        ctx.Fail(track + ": expected a number");
    double v = j.Number();
    // Checked as a float too: 1e39 is finite as a double but becomes infinite once narrowed.
    if (!std::isfinite(v) || !std::isfinite(float(v)))
        ctx.Fail(track + ": value is NaN or infinite");
    return float(v);
}

// `width` numbers, from index `from` of an array on (a bare number for one).
std::vector<float> ReadValues(const JsonValue& j, size_t width, LoadContext& ctx, const std::string& track,
                              size_t from = 0) {
    std::vector<float> out;
    // A one-float property may be written as 0.5 or as [0.5]; the array form falls through to the
    // general path.
    if (width == 1 && !j.IsArray()) {
        out.push_back(ReadNumber(j, ctx, track));
        return out;
    }
    // The size must match exactly: for a key [time, x, y, z], from is 1 and width 3, so four
    // elements are needed.
    if (!j.IsArray() || j.Size() != from + width)
        ctx.Fail(fmt::format("{}: expected {} numbers", track, width));
    for (size_t i = 0; i < width; ++i) {
        LoadContext::Scope s(ctx, i);
        out.push_back(ReadNumber(j[from + i], ctx, track));
    }
    return out;
}

// Accepts both key forms. The array form carries no tangents, so a cubic track written that way is
// smoothed by AutoTangents.
RawKey ReadKey(const JsonValue& j, size_t width, LoadContext& ctx, const std::string& track) {
    RawKey key;
    if (j.IsArray()) {
        if (j.Size() != width + 1)
            ctx.Fail(fmt::format("{}: a key is [time, {} value{}]", track, width, width == 1 ? "" : "s"));
        key.time = ReadNumber(j[0], ctx, track);
        key.value = ReadValues(j, width, ctx, track, 1);
        return key;
    }
    const JsonValue *time = j.Find("time"), *value = j.Find("value");
    if (!time || !value)
        ctx.Fail(track + ": a key is [time, values...] or {\"time\", \"value\", \"in\", \"out\"}");
    // An unknown field is an error rather than ignored, so a misspelt "out" can't silently turn a
    // hand-set tangent into an automatic one.
    for (const JsonValue& field : j)
        if (field.Key() != "time" && field.Key() != "value" && field.Key() != "in" && field.Key() != "out")
            ctx.Fail(track + ": unknown key field '" + std::string(field.Key()) + "'");
    {
        LoadContext::Scope s(ctx, "time");
        key.time = ReadNumber(*time, ctx, track);
    }
    {
        LoadContext::Scope s(ctx, "value");
        key.value = ReadValues(*value, width, ctx, track);
    }
    if (const JsonValue* in = j.Find("in")) {
        LoadContext::Scope s(ctx, "in");
        key.in = ReadValues(*in, width, ctx, track);
    }
    if (const JsonValue* out = j.Find("out")) {
        LoadContext::Scope s(ctx, "out");
        key.out = ReadValues(*out, width, ctx, track);
    }
    return key;
}

// Takes euler angles in degrees or four floats in x, y, z, w order; glm's constructor wants w
// first, hence v[3] in front. File quaternions are normalized because they may be rounded.
glm::quat ToQuat(const std::vector<float>& v, bool euler) {
    if (euler)
        return Transform::FromEuler({v[0], v[1], v[2]});
    return glm::normalize(glm::quat(v[3], v[0], v[1], v[2]));
}

// Stores x, y, z, w, the order Sample reads back.
void PushQuat(std::vector<float>& out, glm::quat q) {
    out.insert(out.end(), {q.x, q.y, q.z, q.w});
}

// The quaternion rate of an euler key moving at `rate` degrees per second.
glm::quat EulerRate(const std::vector<float>& deg, const std::vector<float>& rate, glm::quat at) {
    // Central difference: the angles are moved by rate times h both ways and the two quaternions
    // subtracted. At 90 degrees per second that is 0.09 degrees to each side, divided by 0.002 s.
    constexpr float h = 1e-3f;
    glm::vec3 e{deg[0], deg[1], deg[2]}, r{rate[0], rate[1], rate[2]};
    glm::quat a = Transform::FromEuler(e + r * h), b = Transform::FromEuler(e - r * h);
    // A quaternion and its negative are the same rotation. Both samples are brought to the side of
    // `at`; with opposite signs their difference would be near length 2, giving a rate of about
    // 1000 instead of a small one.
    if (glm::dot(a, at) < 0.0f)
        a = -a;
    if (glm::dot(b, at) < 0.0f)
        b = -b;
    return (a - b) / (2.0f * h);
}

// Smooth tangents through the neighbours where the file gives none; a loop
// whose track covers the whole clip continues across its seam.
void AutoTangents(AnimationClip::Track& t, const std::vector<bool>& given, float length, bool loop) {
    const size_t n = t.times.size(), w = t.width;
    auto v = [&](size_t k, size_t c) { return t.values[k * w + c]; };
    // The first and last key are taken as the same moment of the loop. At least three keys are
    // needed, since with two the neighbours across the seam would be the end keys themselves.
    bool seam = loop && n > 2 && t.times.front() <= 1e-4f && std::abs(t.times.back() - length) <= 1e-4f;
    for (size_t k = 0; k < n; ++k) {
        // One given tangent is enough to leave a key alone; Compile has already copied it to the
        // other side.
        if (given[k])
            continue;
        for (size_t c = 0; c < w; ++c) {
            // Inner keys get the slope between their neighbours. End keys stay flat unless the
            // loop has a seam: with keys at 0, 0.25, 0.75 and 1 in a 1 s clip and values 0, 1, -1,
            // 0, both ends get (1 - -1) / (0.25 + 0.25) = 4 per second.
            float m = 0.0f;
            if (k > 0 && k + 1 < n)
                m = (v(k + 1, c) - v(k - 1, c)) / (t.times[k + 1] - t.times[k - 1]);
            else if (seam)
                m = (v(1, c) - v(n - 2, c)) / (t.times[1] + (length - t.times[n - 2]));
            t.inTangents[k * w + c] = t.outTangents[k * w + c] = m;
        }
    }
}

AnimationClip::Track Compile(const std::string& path, const PropertyLayout& layout, ClipInterpolation interp,
                             const std::vector<RawKey>& keys, float length, bool loop) {
    AnimationClip::Track t;
    t.path = path;
    t.property = layout.property;
    // An on/off flag has no values in between, so the file's interpolation is overruled.
    t.interpolation = layout.property == ClipProperty::Active ? ClipInterpolation::Step : interp;
    const bool rotation = layout.property == ClipProperty::Rotation;
    const bool euler = rotation && layout.fileWidth == 3;
    // Euler tracks hold three floats per key in the file but four here, so anything that indexes
    // the compiled arrays must use t.width, not fileWidth.
    t.width = rotation ? 4 : layout.fileWidth;
    const bool cubic = t.interpolation == ClipInterpolation::Cubic;
    std::vector<bool> given;
    // Read from the second key on, so the first key keeps its own sign.
    glm::quat previous{1, 0, 0, 0};
    for (size_t k = 0; k < keys.size(); ++k) {
        const RawKey& key = keys[k];
        t.times.push_back(key.time);
        if (!rotation) {
            t.values.insert(t.values.end(), key.value.begin(), key.value.end());
            if (cubic) {
                // A key with only one tangent uses it on both sides, which keeps the curve smooth
                // through that key.
                const std::vector<float>& in = key.in.empty() ? key.out : key.in;
                const std::vector<float>& out = key.out.empty() ? key.in : key.out;
                // Zeros hold the place of missing tangents so the arrays keep `width` floats per
                // key; AutoTangents then writes over them by index.
                std::vector<float> zero(t.width, 0.0f);
                t.inTangents.insert(t.inTangents.end(), in.empty() ? zero.begin() : in.begin(),
                                    in.empty() ? zero.end() : in.end());
                t.outTangents.insert(t.outTangents.end(), out.empty() ? zero.begin() : out.begin(),
                                     out.empty() ? zero.end() : out.end());
                given.push_back(!key.in.empty() || !key.out.empty());
            }
            continue;
        }
        // Each key on the side of its neighbour, so interpolation takes the short way.
        glm::quat q = ToQuat(key.value, euler);
        if (k > 0 && glm::dot(previous, q) < 0.0f)
            q = -q;
        previous = q;
        PushQuat(t.values, q);
        if (cubic) {
            const std::vector<float>& in = key.in.empty() ? key.out : key.in;
            const std::vector<float>& out = key.out.empty() ? key.in : key.out;
            auto rate = [&](const std::vector<float>& r) {
                if (r.empty())
                    return glm::quat(0, 0, 0, 0);
                // Euler rates can't be used as they are: they are turned into a quaternion rate at
                // this key's angles, on the side q was flipped to.
                if (euler)
                    return EulerRate(key.value, r, q);
                return glm::quat(r[3], r[0], r[1], r[2]);
            };
            PushQuat(t.inTangents, rate(in));
            PushQuat(t.outTangents, rate(out));
            given.push_back(!key.in.empty() || !key.out.empty());
        }
    }
    // Has to wait until the keys are all in, because each automatic tangent looks at the key after
    // it as well.
    if (cubic)
        AutoTangents(t, given, length, loop);
    return t;
}

// A track that has passed its own checks but not those that need the clip's length, loop flag or
// other tracks.
struct PendingTrack {
    std::string path;
    const PropertyLayout* layout = nullptr;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<RawKey> keys;
    std::string place;
};

ClipInterpolation ReadInterpolation(const JsonValue& j, LoadContext& ctx) {
    if (!j.IsString())
        ctx.Fail("expected \"step\", \"linear\" or \"cubic\"");
    std::string s(j.String());
    if (s == "step")
        return ClipInterpolation::Step;
    if (s == "linear")
        return ClipInterpolation::Linear;
    if (s == "cubic")
        return ClipInterpolation::Cubic;
    ctx.Fail("unknown interpolation '" + s + "' (step, linear or cubic)");
}

PendingTrack ReadTrack(const JsonValue& j, LoadContext& ctx) {
    PendingTrack t;
    if (!j.IsObject())
        ctx.Fail("a track is {\"path\", \"property\", \"keys\"}");
    for (const JsonValue& field : j)
        if (field.Key() != "path" && field.Key() != "property" && field.Key() != "interpolation" &&
            field.Key() != "keys")
            ctx.Fail("unknown track field '" + std::string(field.Key()) + "'");
    const JsonValue* path = j.Find("path");
    if (!path || !path->IsString())
        ctx.Fail("a track needs a \"path\" (\"\" for the animated object itself)");
    t.path = path->String();
    const std::string track = "track '" + t.path + "'";
    const JsonValue* property = j.Find("property");
    if (!property || !property->IsString())
        ctx.Fail(track + " needs a \"property\"");
    std::string propertyName(property->String());
    // The property decides how many numbers a key holds, so it is looked up before the keys are
    // read, wherever it stands in the object.
    t.layout = FindProperty(propertyName);
    if (!t.layout)
        ctx.Fail(track + ": unknown property '" + propertyName + "'");
    if (const JsonValue* interpolation = j.Find("interpolation")) {
        LoadContext::Scope s(ctx, "interpolation");
        t.interpolation = ReadInterpolation(*interpolation, ctx);
    }
    const JsonValue* keysField = j.Find("keys");
    // CheckAndCompile calls keys.back() and Sample reads times[0] without checking, so an empty
    // track must not get past here.
    if (!keysField || !keysField->IsArray() || keysField->Empty())
        ctx.Fail(track + ": a track needs at least one key");
    const JsonValue& keys = *keysField;
    LoadContext::Scope inKeys(ctx, "keys");
    for (size_t k = 0; k < keys.Size(); ++k) {
        LoadContext::Scope s(ctx, k);
        RawKey key = ReadKey(keys[k], t.layout->fileWidth, ctx, track);
        if (key.time < 0.0f)
            ctx.Fail(track + ": a key's time must not be negative");
        // Equal times are refused too: 0.5 after 0.5 fails. Sample and AutoTangents divide by the
        // gap between keys, which this keeps above zero.
        if (!t.keys.empty() && !(key.time > t.keys.back().time))
            ctx.Fail(
                fmt::format("{}: keys out of order: time {} after {}", track, key.time, t.keys.back().time));
        t.keys.push_back(std::move(key));
    }
    return t;
}

// Messages name their place themselves: this runs after the fields are read.
void CheckAndCompile(AnimationClip& clip, std::vector<PendingTrack>& pending, const std::string& file) {
    auto fail = [&file](const std::string& what) { throw LoadError(file + ": " + what); };
    float last = 0.0f;
    for (const PendingTrack& t : pending)
        last = std::max(last, t.keys.back().time);
    // Zero means the file gave no length, since the "length" reader refuses zero. Keys ending at
    // 1.5 s then make a 1.5 s clip, while a lone key at time 0 needs an explicit length.
    if (clip.length == 0.0f)
        clip.length = last;
    if (!(clip.length > 0.0f) || !std::isfinite(clip.length))
        fail("length: a clip needs a length above 0 (or keys after time 0)");
    // The length is final from here on; Compile needs it to recognise a loop's seam.
    clip.tracks.clear();
    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingTrack& t = pending[i];
        // The small allowance takes in rounded times: a key at 1.00005 s passes in a 1 s clip.
        if (t.keys.back().time > clip.length + 1e-4f)
            fail(fmt::format("tracks[{}]: track '{}': key at {} s is past the clip's length {} s", i, t.path,
                             t.keys.back().time, clip.length));
        // Compares the property driven, not the name in the file, so "rotation" and "euler" on one
        // path count as the same property twice.
        for (size_t k = 0; k < i; ++k)
            if (pending[k].path == t.path && pending[k].layout->property == t.layout->property)
                fail(fmt::format("tracks[{}]: track '{}' animates {} twice (also tracks[{}])", i, t.path,
                                 AnimationClip::PropertyName(t.layout->property), k));
        clip.tracks.push_back(Compile(t.path, *t.layout, t.interpolation, t.keys, clip.length, clip.loop));
    }
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const AnimationEvent& e = clip.events[i];
        if (e.method.empty())
            fail(fmt::format("events[{}].method: an event needs a method", i));
        // Both ends are allowed. The test is written as a negation so that a NaN time fails as
        // well.
        if (!(e.time >= 0.0f && e.time <= clip.length))
            fail(
                fmt::format("events[{}].time: {} s is outside the clip (0 to {} s)", i, e.time, clip.length));
    }
}

} // namespace

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
    // Tracks are read first and compiled once every field is in, whatever the order.
    auto field = [&t](const char* key, auto read) {
        t.Info().fields.push_back(MakeField(key, [read](void* self, const JsonValue& j, LoadContext& ctx) {
            auto& clip = *static_cast<AnimationClip*>(self);
            // The first field read creates the shared list and defers a single compile; later
            // fields find _raw set and add to the same run.
            if (!clip._raw) {
                // Kept as shared_ptr<void>, which still destroys the right type, so the header
                // needs no knowledge of PendingTrack.
                auto raw = std::make_shared<std::vector<PendingTrack>>();
                clip._raw = raw;
                // The lambda holds the clip by reference, so the clip must stay at its address
                // until the deferred steps have run.
                ctx.Defer([&clip, raw, file = ctx.file] {
                    CheckAndCompile(clip, *raw, file);
                    // Frees the raw keys and lets a later read of the same clip start a new list.
                    clip._raw.reset();
                });
            }
            read(clip, j, ctx);
        }));
    };
    field("length", [](AnimationClip& c, const JsonValue& j, LoadContext& ctx) {
        codec::Read(c.length, j, ctx);
        if (!(c.length > 0.0f))
            ctx.Fail("a clip's length must be above 0");
    });
    field("loop",
          [](AnimationClip& c, const JsonValue& j, LoadContext& ctx) { codec::Read(c.loop, j, ctx); });
    field("events",
          [](AnimationClip& c, const JsonValue& j, LoadContext& ctx) { codec::Read(c.events, j, ctx); });
    field("tracks", [](AnimationClip& c, const JsonValue& j, LoadContext& ctx) {
        if (!j.IsArray())
            ctx.Fail("expected a list of tracks");
        // The cast must name the type created in the wrapper above, which has always filled _raw
        // before a reader runs.
        auto& tracks = *std::static_pointer_cast<std::vector<PendingTrack>>(c._raw);
        for (size_t i = 0; i < j.Size(); ++i) {
            LoadContext::Scope s(ctx, i);
            tracks.push_back(ReadTrack(j[i], ctx));
        }
    });
}

// `out` needs room for t.width floats, and the track must have at least one key.
void AnimationClip::Sample(const Track& t, float time, float* out) {
    const size_t n = t.times.size(), w = t.width;
    const float* v = t.values.data();
    if (n == 1 || time <= t.times[0]) {
        std::copy_n(v, w, out);
        return;
    }
    // Returning at or past the last key is what makes key k + 1 below exist.
    if (time >= t.times[n - 1]) {
        std::copy_n(v + (n - 1) * w, w, out);
        return;
    }
    // Finds the last key at or before `time`. With keys at 0, 0.5 and 1, time 0.5 gives
    // upper_bound index 2, so k is 1 and u is 0.
    size_t k = size_t(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin()) - 1;
    const float t0 = t.times[k], t1 = t.times[k + 1];
    const float u = (time - t0) / (t1 - t0);
    const float* a = v + k * w;
    const float* b = a + w;
    switch (t.interpolation) {
    case ClipInterpolation::Step:
        std::copy_n(a, w, out);
        return;
    case ClipInterpolation::Linear:
        if (t.property == ClipProperty::Rotation) {
            glm::quat q = glm::slerp(glm::quat(a[3], a[0], a[1], a[2]), glm::quat(b[3], b[0], b[1], b[2]), u);
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            return;
        }
        for (size_t c = 0; c < w; ++c)
            out[c] = a[c] + (b[c] - a[c]) * u;
        return;
    case ClipInterpolation::Cubic: {
        // Cubic Hermite. Tangents are per second, so they are scaled by the gap h. Halfway (u =
        // 0.5) the values weigh 0.5 each and the tangents 0.125 and -0.125.
        const float h = t1 - t0, u2 = u * u, u3 = u2 * u;
        const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
        const float* m0 = t.outTangents.data() + k * w;
        const float* m1 = t.inTangents.data() + (k + 1) * w;
        for (size_t c = 0; c < w; ++c)
            out[c] = h00 * a[c] + h10 * h * m0[c] + h01 * b[c] + h11 * h * m1[c];
        if (t.property == ClipProperty::Rotation) {
            // Mixing the four components separately leaves unit length, so the result is
            // normalized. Near zero length there is no direction to recover, and the division is
            // skipped.
            float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
            if (len > 1e-6f)
                for (size_t c = 0; c < 4; ++c)
                    out[c] /= len;
        }
        return;
    }
    }
}

float AnimationClip::ClipTime(double normalizedTime) const {
    // Using floor wraps negative times too: -0.25 becomes 0.75. In a 2 s loop 2.25 gives 0.5 s.
    // Exactly 1 wraps to the start of a loop, but stays at the end of a clip that doesn't loop.
    if (loop) {
        double f = normalizedTime - std::floor(normalizedTime);
        return float(f * length);
    }
    return float(std::clamp(normalizedTime, 0.0, 1.0) * length);
}

// Euler tracks also come out as "rotation", because a compiled track no longer records which form
// the file used.
const char* AnimationClip::PropertyName(ClipProperty property) {
    switch (property) {
    case ClipProperty::Position:
        return "position";
    case ClipProperty::Rotation:
        return "rotation";
    case ClipProperty::Scale:
        return "scale";
    case ClipProperty::Active:
        return "active";
    case ClipProperty::AnchoredPosition:
        return "anchoredPosition";
    case ClipProperty::SizeDelta:
        return "sizeDelta";
    case ClipProperty::Color:
        return "color";
    case ClipProperty::FillAmount:
        return "fillAmount";
    }
    return "?";
}

std::string AnimationClip::Describe(const Track& track) {
    return "'" + track.path + "' " + PropertyName(track.property);
}

} // namespace engine
