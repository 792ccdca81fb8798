// The cost of animating humanoids: N characters of 25 bones, each in a
// cross-fade between two 25-track cubic clips that never ends, under an
// upper-body layer with a mask; sampled and written to the bones every frame.
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// 25 bones: the path of each below the character.
const std::vector<std::string>& Bones() {
    // Built at the first call and shared afterwards. A parent must come before its children,
    // because MakeCharacter looks it up among the bones already created. The count is 5 for the
    // trunk, 9 for each side and 2 more on the head: 5 + 2 * 9 + 2 = 25.
    static const std::vector<std::string> bones = [] {
        std::vector<std::string> out{"Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Spine/Chest/Neck",
                                     "Hips/Spine/Chest/Neck/Head"};
        for (const char* side : {"Left", "Right"}) {
            std::string arm = fmt::format("Hips/Spine/Chest/{}Shoulder", side);
            out.push_back(arm);
            // += lengthens the path as it is pushed, so each bone hangs below the one before it:
            // ".../LeftShoulder", then ".../LeftShoulder/LeftUpperArm". The last bone of a limb
            // uses a plain +, as nothing follows it.
            out.push_back(arm += fmt::format("/{}UpperArm", side));
            out.push_back(arm += fmt::format("/{}LowerArm", side));
            out.push_back(arm += fmt::format("/{}Hand", side));
            out.push_back(arm + fmt::format("/{}Fingers", side));
            std::string leg = fmt::format("Hips/{}UpperLeg", side);
            out.push_back(leg);
            out.push_back(leg += fmt::format("/{}LowerLeg", side));
            out.push_back(leg += fmt::format("/{}Foot", side));
            out.push_back(leg + fmt::format("/{}Toes", side));
        }
        out.push_back("Hips/Spine/Chest/Neck/Head/HeadTop");
        out.push_back("Hips/Spine/Chest/Neck/Head/Jaw");
        return out;
    }();
    return bones;
}

// A looped clip turning every bone (and moving the hips) through seven cubic keys.
std::string ClipJson(float length, float amplitude, size_t firstBone, size_t bones) {
    std::string tracks;
    for (size_t b = firstBone; b < firstBone + bones; ++b) {
        std::string keys;
        for (int k = 0; k <= 6; ++k) {
            // A repeatable scatter of angles that differs by bone and key. The remainder minus 6
            // lies in -6 to 6, so the angle stays within the amplitude: bone 0, key 2 and
            // amplitude 25 give 74 % 13 - 6 = 3, hence 12.5.
            float a = amplitude * float((k * 37 + int(b) * 11) % 13 - 6) / 6.0f;
            // Keys 0 to 5 are a sixth of the length apart. For key 6 the remainder is 0 and the
            // whole length is added, which puts the last key exactly at the clip's end.
            keys += fmt::format("{}[{}, {}, {}, {}]", k ? ", " : "",
                                length * float(k % 6) / 6.0f + (k == 6 ? length : 0), a, a * 0.3f, -a * 0.2f);
        }
        // Doubled braces come out of fmt as single ones for the JSON; the plain {} take the
        // arguments.
        tracks +=
            fmt::format(R"({}{{"path": "{}", "property": "euler", "interpolation": "cubic", "keys": [{}]}})",
                        tracks.empty() ? "" : ",", Bones()[b], keys);
    }
    // Only a clip that starts at the first bone moves the hips, up and down twice per loop. The
    // text opens with a comma, so the loop above must have added at least one track.
    if (firstBone == 0)
        tracks +=
            fmt::format(R"(, {{"path": "Hips", "property": "position", "interpolation": "cubic", "keys": [
                                 [0, 0, 0.95, 0], [{}, 0, 0.98, 0], [{}, 0, 0.95, 0], [{}, 0, 0.98, 0], [{}, 0, 0.95, 0]]}})",
                        length * 0.25f, length * 0.5f, length * 0.75f, length);
    return fmt::format(R"({{"type": "AnimationClip", "length": {}, "loop": true, "tracks": [{}]}})", length,
                       tracks);
}

// Writes the clips and the controller that the benchmark plays into a temporary folder, makes that
// folder the content root and deletes it at the end. The content root is not set back, so loading
// from it must happen while this object lives.
class Content {
public:
    // The process id in the folder's name keeps two benchmarks running at once from deleting each
    // other's files.
    Content()
        : _root(std::filesystem::temp_directory_path() / fmt::format("schoolday-bench-anim-{}", getpid())) {
        Write("Clips/Walk", ClipJson(1.0f, 25.0f, 0, Bones().size()));
        Write("Clips/Run", ClipJson(0.7f, 40.0f, 0, Bones().size()));
        Write("Clips/Carry", ClipJson(2.0f, 10.0f, 5, 10)); // the arms
        // The clips are named by the same paths as given to Write, without the ".json" that it
        // appends.
        Write("Controllers/Body", R"({"type": "AnimatorController", "states": [
          {"name": "Walk", "clip": "Clips/Walk"}, {"name": "Run", "clip": "Clips/Run"}],
          "layers": [{"name": "Carry", "mask": ["Hips/Spine/Chest/LeftShoulder", "Hips/Spine/Chest/RightShoulder"],
                      "states": [{"name": "Hold", "clip": "Clips/Carry"}]}]})");
        Resources::SetContentRoot(_root);
    }
    ~Content() { std::filesystem::remove_all(_root); }

private:
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::path file = _root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a load can read it.
        std::ofstream(file) << text;
    }
    std::filesystem::path _root;
};

// Builds one skeleton as a tree of objects and puts an animator on its root. The controller is
// shared by all characters. They stand in rows of 32: number 33 is at x = 1, z = 1.
Animator* MakeCharacter(int i, const AssetRef<AnimatorController>& controller) {
    GameObject* body = GameObject::Create("Character" + std::to_string(i));
    body->GetTransform().SetPosition({float(i % 32), 0, float(i / 32)});
    for (const std::string& path : Bones()) {
        // "Hips" has no slash and hangs on the body itself; npos + 1 wraps to 0, so substr below
        // still gives its whole name.
        size_t slash = path.rfind('/');
        GameObject* parent = slash == std::string::npos ? body : body->Find(path.substr(0, slash));
        GameObject::Create(path.substr(slash + 1), parent);
    }
    auto* animator = body->AddComponent<Animator>();
    animator->ikPass = false;
    animator->SetController(controller);
    return animator;
}

// Sets up the characters outside the timed loop, then times whole world steps. The library may
// call this several times for one count while it settles the number of iterations, so each call
// builds its own content and world.
void BM_AnimateHumanoids(benchmark::State& state) {
    RegisterAnimationTypes();
    // Declared before the world, so the files are removed only after the world is gone.
    Content content;
    World world;
    AssetRef<AnimatorController> controller{
        "Controllers/Body", std::static_pointer_cast<AnimatorController>(
                                Resources::LoadData("Controllers/Body", typeid(AnimatorController)))};
    if (!controller) {
        state.SkipWithError("the benchmark's controller did not load");
        // SkipWithError does not leave the function, so the return is needed to keep the null
        // controller from being used.
        return;
    }
    const int count = int(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i)
        animators.push_back(MakeCharacter(i, controller));
    world.Step(1.0 / 60); // wakes and binds them
    for (int i = 0; i < count; ++i) {
        // Spreads the starting points from 0 to just below 1, 0.25 for number 25 of 100, so that
        // the characters do not all start alike.
        animators[size_t(i)]->Play("Walk", 0, float(i) / float(count));
        animators[size_t(i)]->CrossFade("Run", 1e6f); // a fade that runs for the whole benchmark
    }
    // Half a second of game time runs before the clock starts, which keeps the first frames after
    // Play and CrossFade out of the figures.
    for (int i = 0; i < 30; ++i)
        world.Step(1.0 / 60);
    // A clock of its own, because the counters below need the elapsed time as a number. One
    // iteration is one frame of all characters: 500 us per frame with 100 of them is 5 us per
    // character.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        world.Step(1.0 / 60);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    double frames = double(state.iterations());
    state.counters["us_per_frame"] = us / frames;
    state.counters["us_per_character"] = us / frames / count;
    // Frames after the end of a fade would not measure the blend, so such a run is reported as an
    // error. Every character got the same fade, so the first stands for all.
    if (!animators.front()->IsInTransition())
        state.SkipWithError("the cross-fade ended early");
}
// The argument is the number of characters. It must be above 0, as the code divides by it and
// reads the first animator. Comparing us_per_character at 100 and 1000 shows how the cost scales.
BENCHMARK(BM_AnimateHumanoids)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
