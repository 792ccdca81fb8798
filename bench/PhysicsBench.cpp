// The cost of one physics step: 50 dynamic boxes and spheres falling into a
// pile on a ground, 20 trigger volumes and 10 character controllers walking
// in circles through them (moved each step from FixedUpdate). And the ball
// match: the game's ball kicked at a goal trigger past a keeper every 1.2 s,
// with a crowd of 20 figures playing their idle clip. And the karate fight:
// the game's fighter punching the computer rival on its normal difficulty,
// both animated, their hit volumes tested every frame.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Resources.h"
#include "engine/thirdperson/MeleeFighter.h"
#include "game/GameTypes.h"
#include "game/activities/BallScript.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace engine;

namespace {

// Walks in a circle: each fixed step turns 0.05 rad and advances 0.06, a radius of 0.06 / 0.05 =
// 1.2, closed after about 126 steps. FixedUpdate uses the CharacterController unchecked, so one
// must be on the same object.
struct Walker : Behaviour {
    float angle = 0.0f;
    float fall = 0.0f;
    void FixedUpdate() override {
        auto* cc = GetComponent<CharacterController>();
        angle += 0.05f;
        // In the air the fall speed grows by 9.81 * 0.02, about 0.196, per step. On the ground it
        // goes back to 0.2, a push of 0.004 per step that keeps the controller pressed down. The
        // 0.02 written here must match the step length the benchmark uses.
        fall = cc->IsGrounded() ? 0.2f : fall + 9.81f * 0.02f;
        cc->Move(glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * 0.06f + glm::vec3(0, -fall * 0.02f, 0));
    }
};

long gTriggerCalls = 0;

// Counts Stay as well as Enter, so a collider that remains inside a volume keeps adding to the
// figure.
struct Counter : Behaviour {
    void OnTriggerEnter(Collider&) override { ++gTriggerCalls; }
    void OnTriggerStay(Collider&) override { ++gTriggerCalls; }
};

// Create is given no world, so the World has to be constructed before this is called.
void BuildScene() {
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create(i % 2 ? "Box" : "Ball");
        // Five layers of ten, each layer five columns by two rows. For i = 37: column 2 gives x =
        // 0, layer 3 gives y = 4.6, and 37 / 5 = 7 is odd, so z = 0.6.
        go->GetTransform().SetPosition(
            {float(i % 5) * 1.1f - 2.2f, 1.0f + float(i / 10) * 1.2f, float((i / 5) % 2) * 1.1f - 0.5f});
        // A different tilt for each body, so that the boxes don't land flat and stack neatly.
        go->GetTransform().SetEulerAngles({float(i * 7), float(i * 13), 0});
        if (i % 2)
            go->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        else
            go->AddComponent<SphereCollider>()->radius = 0.45f;
        go->AddComponent<Rigidbody>()->mass = 1.0f + float(i % 3);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("Volume");
        // 0.314 is about a twentieth of a full turn, so the volumes form a closed ring of radius
        // 8, their centres about 2.5 apart.
        float a = float(i) * 0.314f;
        go->GetTransform().SetPosition({std::cos(a) * 8.0f, 1.0f, std::sin(a) * 8.0f});
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        go->AddComponent<Counter>();
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* go = GameObject::Create("Walker");
        // Twice the angle between volumes, so walker i starts in the middle of volume 2i: walker 3
        // and volume 6 both stand at 1.884.
        float a = float(i) * 0.628f;
        go->GetTransform().SetPosition({std::cos(a) * 8.0f, 0.05f, std::sin(a) * 8.0f});
        go->AddComponent<CharacterController>();
        // The start angle is also the first heading, outward from the ring. The circle is 2.4
        // across and a volume only 2 wide, so walkers leave their volume and come back.
        go->AddComponent<Walker>()->angle = a;
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    World world;
    BuildScene();
    for (int i = 0; i < 25; ++i) // the pile starts falling
        world.Step(0.02);
    // Calls made while warming up must not count, as the total is divided by the timed steps
    // alone.
    gTriggerCalls = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        world.Step(0.02); // exactly one physics step
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto steps = double(state.iterations());
    state.counters["ms_per_step"] = ms / steps;
    state.counters["trigger_calls_per_step"] = double(gTriggerCalls) / steps;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

long gGoals = 0;

struct GoalCounter : Behaviour {
    void OnTriggerEnter(Collider&) override { ++gGoals; }
};

// Puts the ball back and kicks it every 60 steps, to alternate sides.
struct Kicker : Behaviour {
    Ref<game::BallScript> ball;
    int steps = 0, kicks = 0;
    // The step counter advances even when there is no ball. Kicks fall on calls 0, 60, 120 and so
    // on; the first goes to 1.6, the second to -1.6.
    void FixedUpdate() override {
        if (steps++ % 60 != 0 || !ball)
            return;
        ball->Reset({0, 0.11f, 0});
        ball->SetDirection(++kicks % 2 ? 1.6f : -1.6f);
        ball->Throw();
    }
};

// Needs the content root set and Resources installed, since the prefab is loaded here and handed
// to Instantiate unchecked. The yaw is in degrees.
GameObject* Figure(const char* prefab, glm::vec3 at, float yaw) {
    GameObject* go = Instantiate(Resources::LoadPrefab(prefab).Get());
    go->GetTransform().SetPosition(at);
    go->GetTransform().SetEulerAngles({0, yaw, 0});
    return go;
}

// Along z the ball meets the keeper's box (9.575 to 9.925), then the goal trigger (10.1 to 11.0),
// then the solid net at 11.2, which stops it behind the goal.
void BuildMatch() {
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 5});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    GameObject* goal = GameObject::Create("Goal");
    goal->SetTag("Goal");
    goal->GetTransform().SetPosition({0, 1.2f, 10.55f});
    auto* mouth = goal->AddComponent<BoxCollider>();
    mouth->size = {3.85f, 2.3f, 0.9f};
    mouth->isTrigger = true;
    goal->AddComponent<GoalCounter>();
    GameObject* net = GameObject::Create("Net");
    net->GetTransform().SetPosition({0, 1.2f, 11.2f});
    net->AddComponent<BoxCollider>()->size = {4.2f, 2.5f, 0.05f};
    GameObject* keeper = Figure("Prefabs/Actors/Actor3", {0, 0, 9.75f}, 180);
    keeper->SetTag("GoalKeeper");
    auto* body = keeper->AddComponent<BoxCollider>();
    body->size = {1.1f, 2.2f, 0.35f};
    // Half the height, so the box reaches from the figure's feet at y = 0 up to 2.2.
    body->center = {0, 1.1f, 0};
    // Ten figures on each side, facing inward. For i = 13: Actor1 at x = 4.6, z = 1.0 + 3 * 0.9 =
    // 3.7, yaw -90.
    for (int i = 0; i < 20; ++i)
        Figure(i % 2 ? "Prefabs/Actors/Actor1" : "Prefabs/Actors/Actor2",
               {i < 10 ? -4.6f : 4.6f, 0, 1.0f + float(i % 10) * 0.9f}, i < 10 ? 90.0f : -90.0f);
    GameObject* ball = Instantiate(Resources::LoadPrefab("Prefabs/Items/MatchBall").Get());
    GameObject* kicker = GameObject::Create("Kicker");
    kicker->AddComponent<Kicker>()->ball = ball->GetComponent<game::BallScript>();
}

void BM_MatchStep(benchmark::State& state) {
    // Types, content root and Resources come before BuildMatch, which instantiates prefabs holding
    // game components.
    game::RegisterGameTypes();
    World world;
    Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
    Resources::Install(world);
    BuildMatch();
    for (int i = 0; i < 10; ++i)
        world.Step(0.02);
    gGoals = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        world.Step(0.02); // one physics step and one frame of the figures
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto steps = double(state.iterations());
    state.counters["ms_per_step"] = ms / steps;
    // With a kick every 60 steps, one entry per kick would give 100 / 60, about 1.67.
    state.counters["goal_entries_per_100_steps"] = 100.0 * double(gGoals) / steps;
}
BENCHMARK(BM_MatchStep)->Unit(benchmark::kMicrosecond);

// Presses the light attack every 0.4 s; when one of the two is down, a new
// pair takes their place, so the fight goes on.
struct Puncher : Behaviour {
    Ref<MeleeFighter> fighter, rival;
    int frames = 0;
    // hits counts frames in which the rival's health had dropped, not single blows; bouts counts
    // pairs created.
    long hits = 0, bouts = 0;
    float last = 0.0f;
    // On the first call both refs are empty and nothing is destroyed. Resetting last to full
    // health lets the new rival's first loss register; the old, lower value would hide it.
    void NewPair() {
        if (fighter)
            Destroy(fighter->GetGameObject());
        if (rival)
            Destroy(rival->GetGameObject());
        fighter = Figure("Prefabs/Fighters/Fighter0", {-0.42f, 0, 0}, 90)->GetComponent<MeleeFighter>();
        rival = Figure("Prefabs/Fighters/Rival", {0.42f, 0, 0}, -90)->GetComponent<MeleeFighter>();
        fighter->engaged = rival->engaged = true;
        last = rival->maxHealth;
        ++bouts;
    }
    void Update() override {
        // Also creates the first pair. It returns before the health comparison, so a blow that
        // leaves the rival down shows up in bouts and not in hits.
        if (!fighter || !rival || fighter->IsDown() || rival->IsDown()) {
            NewPair();
            return;
        }
        if (rival->Health() < last)
            ++hits;
        last = rival->Health();
        // 24 frames of 1/60 s are 0.4 s. NewPair leaves frames alone, so the rhythm carries on
        // across bouts.
        if (frames++ % 24 == 0)
            fighter->LightAttack();
    }
};

void BM_KarateFightStep(benchmark::State& state) {
    game::RegisterGameTypes();
    World world;
    // Seeded before any fighter exists, so each run starts from the same random sequence.
    World::Random().Seed(3);
    Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
    Resources::Install(world);
    auto* puncher = GameObject::Create("Puncher")->AddComponent<Puncher>();
    for (int i = 0; i < 30; ++i)
        world.Step(1.0 / 60);
    // The opening pair already counted as a bout. Clearing it here leaves only the pairs that
    // replace a knocked-out one, which is what the knock-out figure reports.
    puncher->hits = puncher->bouts = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        world.Step(1.0 / 60); // one frame: the fighters, their animators and a physics step now and then
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // These are frames, not physics steps: six frames of 1/60 s cover 0.1 s, or five steps of 0.02
    // s.
    auto frames = double(state.iterations());
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["hits_per_100_frames"] = 100.0 * double(puncher->hits) / frames;
    state.counters["knock_outs_per_1000_frames"] = 1000.0 * double(puncher->bouts) / frames;
}
BENCHMARK(BM_KarateFightStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
