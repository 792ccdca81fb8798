/*
 * Loads UI scenes and resources from JSON in a scratch folder and checks the resulting components
 * and event bindings. Listener stands at the receiving end: bindings in the JSON name its
 * reflected methods, and each call adds a line to its log. LoadMenu writes the scene text, loads
 * it and runs one frame before the tests click, set values or look for errors. Broken content must
 * log its reason and leave the scene empty.
 */
#include "UiTest.h"
#include "support/ScratchFolder.h"

#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What the game's handlers of button and slider events look like.
struct Listener : Behaviour {
    // Test lambdas push into this list too, so it shows the order between bindings and code
    // listeners.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    // std::to_string writes six decimals, which is why the expected lines read like Volume
    // 3.000000.
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
    void Mute(bool on) { calls.push_back(on ? "Mute on" : "Mute off"); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    // Bindings can reach just the methods named here, and the strings must match the "method"
    // entries in the JSON.
    static void Reflect(TypeBuilder<Listener>& t) {
        t.Method("Ping", &Listener::Ping)
            .Method("Volume", &Listener::Volume)
            .Method("Mute", &Listener::Mute)
            .Method("Say", &Listener::Say);
    }
};

// Holds values out of range on purpose, a fillAmount of 3 and a slider value of 14 with a maximum
// of 10, to show that loading clamps them. Badge lacks a RectTransform for the same kind of check.
// Binding targets are object names, and Handler comes after the objects that refer to it, so
// references have to resolve across the whole file.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"},
      {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortOrder": 2}],
   "children": [
    {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
         "anchoredPosition": [-20, 20], "sizeDelta": [200, 80]},
        {"type": "Image", "sprite": "Pictures/PlayButton", "color": "#ffcc00"},
        {"type": "Button", "pressedColor": [0.5, 0.5, 0.5],
         "onClick": [{"target": "Handler", "component": "Listener", "method": "Say", "argument": "play"}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"},
        {"type": "Text", "text": "Play", "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": false}]}]},
    {"name": "Volume", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 300], "sizeDelta": [400, 40]},
        {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 3},
        {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 14,
         "onValueChanged": [{"target": "Handler", "component": "Listener", "method": "Volume"},
                            {"target": "Handler", "component": "Listener", "method": "Volume", "argument": 0.5},
                            {"target": "Handler", "component": "Listener", "method": "Ping"}]}]},
    {"name": "Mute", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Toggle", "isOn": false,
         "onValueChanged": [{"target": "Handler", "component": "Listener", "method": "Mute"}]}]},
    {"name": "Badge", "components": [{"type": "Image", "raycastTarget": false}]}
  ]},
  {"name": "Handler", "components": [{"type": "Listener"}]}
]})";

class ContentTest : public UiTest {
protected:
    static void SetUpTestSuite() {
        // This static function hides the base one of the same name, so the base registration has
        // to be called explicitly.
        UiTest::SetUpTestSuite();
        RegisterComponent<Listener, Behaviour>("Listener");
    }
    void SetUp() override {
        Resources::SetContentRoot(content.Path());
        // The scene list names Menu, the scene that LoadMenu writes and loads.
        Write("config/build", R"({"scenes": ["Menu"]})");
        Resources::Install(world);
    }
    void Write(const std::string& path, const std::string& text) { content.WriteJson(path, text); }
    Scene& LoadMenu(const std::string& text) {
        // Overwrites the same scene file on every call, so one test can load several variants in
        // turn.
        Write("Scenes/Menu", text);
        world.LoadScene("Menu");
        world.Step(1.0 / 60);
        return world.ActiveScene();
    }
    testing_support::ScratchFolder content{"schoolday-ui"};
};

} // namespace

TEST_F(ContentTest, MenuLoadsFromContentAndItsEventsReachBindingsThenCodeListeners) {
    Scene& scene = LoadMenu(kMenu);
    // Stops here if the load failed and prints the last logged line, since the code below uses the
    // found objects without null checks.
    ASSERT_NE(scene.Find("Canvas/Play"), nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
    auto* handler = scene.Find("Handler")->GetComponent<Listener>();
    GameObject* play = scene.Find("Canvas/Play");
    auto* button = play->GetComponent<Button>();
    EXPECT_EQ(play->GetComponent<Image>()->Sprite(), "Pictures/PlayButton");
    EXPECT_FLOAT_EQ(button->pressedColor.r, 0.5f);
    EXPECT_EQ(scene.Find("Canvas/Play/Label")->GetComponent<Text>()->alignment,
              Text::Alignment::MiddleCenter);
    // Anchor and pivot are both the lower right corner: the right edge is 1280 - 20 = 1260, the
    // left edge 1260 - 200 = 1060, and the bottom 20.
    EXPECT_EQ(play->GetComponent<RectTransform>()->GetWorldRect(), (UiRect{1060, 20, 200, 80}));

    // Bindings first, then code listeners in the order they were added.
    int first = button->onClick.AddListener([&] { handler->calls.push_back("code 1"); });
    button->onClick.AddListener([&] { handler->calls.push_back("code 2"); });
    EXPECT_TRUE(Events().ClickButton("Play"));
    button->onClick.RemoveListener(first);
    ClickAt(Center(play));
    // Removes the listeners added in code but not the binding from the file, so the last click
    // still says "play".
    button->onClick.RemoveAllListeners();
    ClickAt(Center(play));
    // Three clicks give 3, 2 and 1 entries. The list also shows that clamping the slider from 14
    // to 10 during loading called no handler, because Volume would have left a line here.
    EXPECT_EQ(handler->calls,
              (std::vector<std::string>{"Say play", "code 1", "code 2", "Say play", "code 2", "Say play"}));

    // A binding without an argument gets the value; one with an argument passes it.
    handler->calls.clear();
    auto* slider = scene.Find("Canvas/Volume")->GetComponent<Slider>();
    EXPECT_EQ(slider->Value(), 10); // 14 clamped to the range
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // With wholeNumbers set, 3.4 becomes 3 before anyone is told. The three bindings then run in
    // file order: the value, the fixed 0.5, and Ping, which takes no argument and drops the value.
    slider->SetValue(3.4f);
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"Volume 3.000000", "Volume 0.500000", "Ping"}));
    EXPECT_EQ(seen, std::vector<float>{3});
    auto* fill = scene.Find("Canvas/Volume")->GetComponent<Image>();
    EXPECT_EQ(fill->imageType, Image::Type::Filled);
    EXPECT_EQ(fill->fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(fill->FillAmount(), 1.0f); // 3 in the file

    // A graphic authored without a RectTransform gets the default one when it wakes.
    auto* badge = scene.Find("Canvas/Badge")->GetComponent<RectTransform>();
    ASSERT_NE(badge, nullptr);
    // The default is a 100 by 100 box in the middle of the canvas: (1280 - 100) / 2 = 590 and (720
    // - 100) / 2 = 310.
    EXPECT_EQ(badge->GetWorldRect(), (UiRect{590, 310, 100, 100}));

    handler->calls.clear();
    // Badge covers the same spot in the middle, but its raycastTarget is false, so the click
    // passes to Mute. The toggle starts off, so one click turns it on.
    ClickAt(Center(scene.Find("Canvas/Mute")));
    EXPECT_EQ(handler->calls, std::vector<std::string>{"Mute on"});
}

TEST_F(ContentTest, CopiesBindToTheirOwnObjects) {
    // The slider's binding targets its own object by name. Each copy must point to its own
    // Listener; a reference still aimed at the loaded original would leave the list of a empty.
    Write("Resources/UI/Row", R"({"objects": [{"name": "Row", "components": [{"type": "RectTransform"},
        {"type": "Listener"}, {"type": "Image"},
        {"type": "Slider", "onValueChanged": [{"target": "Row", "component": "Listener", "method": "Volume"}]}]}]})");
    GameObject* row = Resources::Load("UI/Row");
    ASSERT_NE(row, nullptr);
    GameObject* a = Instantiate(row);
    GameObject* b = Instantiate(row);
    a->GetComponent<Slider>()->SetValue(0.25f);
    EXPECT_EQ(a->GetComponent<Listener>()->calls, std::vector<std::string>{"Volume 0.250000"});
    // The change to a must not reach the second copy.
    EXPECT_TRUE(b->GetComponent<Listener>()->calls.empty());
}

TEST_F(ContentTest, BrokenUiContentIsReportedAndLoadsNothing) {
    struct Case {
        const char* components;
        const char* message;
    };
    // Each entry is the component list of an object named A, so a target of "A" resolves and the
    // fault lies elsewhere. In the first, Say wants a string, which a slider's float does not
    // supply, so the binding needs an argument of its own. The messages are matched as parts of a
    // logged error.
    const Case cases[] = {
        {R"([{"type": "Slider", "onValueChanged": [{"target": "A", "component": "Listener", "method": "Say"}]}])",
         "objects[0].components[0].onValueChanged[0]: Say takes an argument"},
        {R"([{"type": "Slider", "onValueChanged": [{"target": "A", "component": "Listener", "method": "Fly"}]}])",
         "Listener has no bindable method 'Fly'"},
        {R"([{"type": "Toggle", "onValueChanged": [{"target": "Nowhere", "component": "Listener", "method": "Mute"}]}])",
         "unresolved reference 'Nowhere'"},
        {R"([{"type": "Slider", "onValueChanged": {"method": "Volume"}}])", "expected a list of bindings"},
        {R"([{"type": "Image", "fillMethod": "Spiral"}])", "unknown enumeration value 'Spiral'"},
        {R"([{"type": "Text", "alignment": "Middle"}])", "unknown enumeration value 'Middle'"},
        {R"([{"type": "Button", "interactible": false}])", "unknown field 'interactible' of Button"},
        {R"([{"type": "RectTransform", "sizeDelta": [1, 2, 3]}])", "sizeDelta: expected [x, y]"},
        {R"([{"type": "Slider", "fillRect": "A"}])", "'A' has no component of the referenced type"},
    };
    for (const Case& c : cases) {
        // Without this, an error left by an earlier case could satisfy the check of a later one.
        log.Clear();
        Scene& scene =
            LoadMenu(std::string(R"({"objects": [{"name": "A", "components": )") + c.components + "}]}");
        // One bad component rejects the whole scene: not even object A is created.
        EXPECT_TRUE(scene.RootObjects().empty()) << c.components;
        EXPECT_TRUE(log.ContainsError(c.message))
            << c.components << "\n  got: " << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}
