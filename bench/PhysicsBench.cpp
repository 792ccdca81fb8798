// The cost of one physics step: 50 dynamic boxes and spheres falling into a
// pile on a ground, 20 trigger volumes and 10 character controllers walking
// in circles through them (moved each step from FixedUpdate).
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace engine;

namespace {

struct Walker : Behaviour {
    float angle = 0.0f;
    float fall = 0.0f;
    void FixedUpdate() override {
        auto* cc = GetComponent<CharacterController>();
        angle += 0.05f;
        fall = cc->IsGrounded() ? 0.2f : fall + 9.81f * 0.02f;
        cc->Move(glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * 0.06f + glm::vec3(0, -fall * 0.02f, 0));
    }
};

long gTriggerCalls = 0;

struct Counter : Behaviour {
    void OnTriggerEnter(Collider&) override { ++gTriggerCalls; }
    void OnTriggerStay(Collider&) override { ++gTriggerCalls; }
};

void BuildScene() {
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create(i % 2 ? "Box" : "Ball");
        go->GetTransform().SetPosition(
            {float(i % 5) * 1.1f - 2.2f, 1.0f + float(i / 10) * 1.2f, float((i / 5) % 2) * 1.1f - 0.5f});
        go->GetTransform().SetEulerAngles({float(i * 7), float(i * 13), 0});
        if (i % 2)
            go->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        else
            go->AddComponent<SphereCollider>()->radius = 0.45f;
        go->AddComponent<Rigidbody>()->mass = 1.0f + float(i % 3);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("Volume");
        float a = float(i) * 0.314f;
        go->GetTransform().SetPosition({std::cos(a) * 8.0f, 1.0f, std::sin(a) * 8.0f});
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        go->AddComponent<Counter>();
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* go = GameObject::Create("Walker");
        float a = float(i) * 0.628f;
        go->GetTransform().SetPosition({std::cos(a) * 8.0f, 0.05f, std::sin(a) * 8.0f});
        go->AddComponent<CharacterController>();
        go->AddComponent<Walker>()->angle = a;
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    World world;
    BuildScene();
    for (int i = 0; i < 25; ++i) // the pile starts falling
        world.Step(0.02);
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

} // namespace

BENCHMARK_MAIN();
