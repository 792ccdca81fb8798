/*
 * Builds and runs the sandbox ad's spot. Open creates the object tree, adds the component that
 * drives it and wires the close button to Close. Each Update adds the unscaled frame time to
 * _elapsed, and Refresh derives position, size, colour and countdown text from that one value.
 * Close decides from the same time whether the reward was earned, destroys the tree and reports
 * through the handler given to Open.
 */
#include "engine/services/SandboxAdCreative.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <fmt/format.h>

namespace engine {
namespace {

RectTransform& Place(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                     glm::vec2 size) {
    RectTransform& r = RectTransform::Require(o);
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

Text* Label(GameObject* parent, const char* name, std::string text, int size, glm::vec2 anchor,
            glm::vec2 position) {
    GameObject* o = GameObject::Create(name, parent);
    Place(*o, anchor, anchor, position, {900.0f, 60.0f});
    Text* t = o->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->alignment = Text::Alignment::MiddleCenter;
    // Keeps a label from taking the pointer; the one on the close button would otherwise cover it.
    t->raycastTarget = false;
    return t;
}

} // namespace

SandboxAdCreative* SandboxAdCreative::Open(const std::string& title, double seconds,
                                           std::function<void(bool earned)> closed) {
    GameObject* root = GameObject::Create(ObjectName);
    SceneManager::DontDestroyOnLoad(root);
    Place(*root, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = 32000; // above every menu, like a real ad
    Image* backdrop = root->AddComponent<Image>();
    backdrop->color = Color{0.06f, 0.07f, 0.12f, 1.0f};

    GameObject* spot = GameObject::Create("Spot", root);
    Place(*spot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {160.0f, 160.0f});
    Image* spotImage = spot->AddComponent<Image>();
    spotImage->raycastTarget = false;

    Label(root, "Title", title, 44, {0.5f, 1.0f}, {0.0f, -70.0f});
    Text* countdown = Label(root, "Countdown", "", 36, {0.5f, 0.0f}, {0.0f, 90.0f});

    GameObject* close = GameObject::Create(CloseButtonName, root);
    Place(*close, {1.0f, 1.0f}, {1.0f, 1.0f}, {-90.0f, -60.0f}, {140.0f, 64.0f});
    close->AddComponent<Image>()->color = Color{0.9f, 0.9f, 0.9f, 1.0f};
    Button* button = close->AddComponent<Button>();
    Text* x = Label(close, "Label", "Close", 30, {0.5f, 0.5f}, {0.0f, 0.0f});
    // Label gives its box 900 by 60; this one is cut to the size of its button.
    RectTransform::Require(*x->GetGameObject()).sizeDelta = {140.0f, 64.0f};
    x->color = Color{0.1f, 0.1f, 0.1f, 1.0f};

    SandboxAdCreative* creative = root->AddComponent<SandboxAdCreative>();
    creative->_seconds = seconds;
    creative->_onClosed = std::move(closed);
    creative->_spot = spotImage;
    creative->_countdown = countdown;
    // The listener holds a Ref and not the pointer, so a click that arrives after the creative is
    // gone does nothing.
    button->onClick.AddListener([ref = Ref<SandboxAdCreative>(creative)] {
        if (SandboxAdCreative* c = ref.Get())
            c->Close();
    });
    // Without this the countdown would be empty and the spot would sit in the centre until the
    // first Update.
    creative->Refresh();
    return creative;
}

double SandboxAdCreative::Remaining() const {
    return std::max(0.0, _seconds - _elapsed);
}

// A ball that circles the screen changing colour, and the seconds left.
void SandboxAdCreative::Update() {
    _elapsed += Time::UnscaledDeltaTime();
    Refresh();
}

void SandboxAdCreative::Refresh() {
    float t = float(_elapsed);
    if (Image* spot = _spot.Get()) {
        auto& r = RectTransform::Require(*spot->GetGameObject());
        // An ellipse reaching 360 sideways and 160 up and down, starting at (360, 0). Below, the
        // size swings between 120 and 200, and the colour channels stay within 0 to 1, their
        // phases about a third of a turn apart.
        r.anchoredPosition = {std::cos(t * 2.1f) * 360.0f, std::sin(t * 2.1f) * 160.0f};
        float pulse = 1.0f + 0.25f * std::sin(t * 6.0f);
        r.sizeDelta = glm::vec2(160.0f * pulse);
        spot->color = Color{0.5f + 0.5f * std::sin(t * 1.7f), 0.5f + 0.5f * std::sin(t * 1.7f + 2.1f),
                            0.5f + 0.5f * std::sin(t * 1.7f + 4.2f), 1.0f};
    }
    if (Text* countdown = _countdown.Get()) {
        double left = Remaining();
        // Rounds up, so 4.2 seconds left reads 5. Taking off 1e-6 first keeps a rounding error
        // from adding a second: 4.0000001 reads 4.
        countdown->text =
            left > 0.0 ? fmt::format("Reward in {}", int(std::ceil(left - 1e-6))) : "Reward earned";
    }
}

void SandboxAdCreative::Close() {
    // A second click before the object is gone must not report again.
    if (_closed)
        return;
    _closed = true;
    // Time summed frame by frame can fall just short: ten steps of 0.1 make 0.9999999999999999 in
    // doubles, which must still count as a full second.
    bool earned = Remaining() <= 1e-6;
    Destroy(GetGameObject());
    if (_onClosed)
        _onClosed(earned);
}

} // namespace engine
