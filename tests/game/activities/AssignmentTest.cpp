// Writing and checking an assignment, on screens built in code inside a
// gameplay scene; frames of 1/64 s make every time exact.

#include "../core/LevelFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/activities/Assignment.h"
#include "game/activities/CheckAssignment.h"

using namespace game;

namespace {

// A power of two has an exact binary form, so 64 frames add up to 1.0 with no rounding. That lets
// the tests check the frame before a change and the frame of the change itself.
constexpr double kFrame = 1.0 / 64;

// Shared ground for both activities: a class room already entered and started, plus builders for
// the labels, buttons and panels that the activities are wired to.
class AssignmentTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Enter("ClassRoom");
        // Presses OK as the player would to get past the opening screen; the frame after it lets
        // the scene settle before a test adds its own objects.
        ui->OkBtnClicked(nullptr);
        world.Step(kFrame);
    }

    engine::GameObject* UiObject(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    engine::Text* Label(const std::string& name, engine::GameObject* parent) {
        return UiObject(name, parent)->AddComponent<engine::Text>();
    }
    engine::Button* Button(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* go = UiObject(name, parent);
        go->AddComponent<engine::Image>();
        auto* b = go->AddComponent<engine::Button>();
        Label("Label", go);
        return b;
    }
    // Starts inactive, so a test that later finds it active knows the activity switched it on.
    engine::Image* Flash(engine::GameObject* parent) {
        engine::Image* flash = UiObject("Flash", parent)->AddComponent<engine::Image>();
        flash->GetGameObject()->SetActive(false);
        return flash;
    }
    // A results panel outside the activity, shown by it at the end.
    engine::Text* Results() {
        // The panel is a root of its own because the activity switches its own object off at the
        // end; as a child, the panel would vanish with it.
        results = UiObject("Results", nullptr);
        results->SetActive(false);
        return Label("Count", results);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kFrame);
    }
    static std::string LabelOf(engine::Button* b) {
        // The true argument takes in inactive objects, so a label can be read while its bar is
        // hidden.
        return b->GetGameObject()->GetComponentInChildren<engine::Text>(true)->text;
    }

    engine::GameObject* results = nullptr;
};

// Tests the activity where the player picks one of three options. The marks sit beside the answer
// bar under the root, so either can be shown without the other.
class WritingTest : public AssignmentTest {
protected:
    Assignment* Make(std::vector<Assignment::AssignmentQuestion> questions) {
        // The component is added first and its fields are filled afterwards, all inside one batch.
        // The frame after EndBatch brings up the first question, so a test can read it as soon as
        // Make returns.
        world.BeginBatch();
        engine::GameObject* root = UiObject("Assignment", nullptr);
        assignment = root->AddComponent<Assignment>();
        bar = UiObject("AnswerBar", root);
        bar->SetActive(false);
        marks = UiObject("Marks", root);
        marks->SetActive(false);
        for (const char* n : {"A", "B", "C"}) {
            // Option and mark are added in the same pass, which keeps their indices paired:
            // answerButtons[1] and rightWrongImages[1] both belong to B.
            assignment->answerButtons.push_back(Button(std::string("Option") + n, bar));
            assignment->rightWrongImages.push_back(
                UiObject(std::string("Mark") + n, marks)->AddComponent<engine::Image>());
        }
        assignment->indicationPanel = Flash(root);
        assignment->checkSprite = "Pictures/Check";
        assignment->crossSprite = "Pictures/Cross";
        assignment->questionText = Label("Question", root);
        assignment->questionNoText = Label("QuestionNo", root);
        assignment->rightAnswersText = Results();
        assignment->assignmentQuestions = std::move(questions);
        world.EndBatch();
        world.Step(kFrame);
        return assignment;
    }
    engine::Button* Option(size_t i) const { return assignment->answerButtons[i].Get(); }
    // Lists the sprites in option order A, B, C, so one comparison covers all three marks.
    std::vector<std::string> Marks() const {
        std::vector<std::string> out;
        for (auto& m : assignment->rightWrongImages)
            out.push_back(m->Sprite());
        return out;
    }

    Assignment* assignment = nullptr;
    engine::GameObject* bar = nullptr;
    engine::GameObject* marks = nullptr;
};

// Follows two questions frame by frame, counted from the tap: the marks appear at frame 64, go at
// frame 128, and the next question replaces the old one at frame 192. Each change is checked on
// both sides, one frame early and on time, so a shift of a single frame fails the test.
TEST_F(WritingTest, ATapIsJudgedAtOneSecondMarkedUntilTwoAndTheNextQuestionComesAtThree) {
    Make({{"2 + 2 = ?", {"3", "4", "5"}, "4"}, {"Capital of France?", {"R", "P", "L"}, "P"}});
    EXPECT_EQ(assignment->questionText->text, "2 + 2 = ?");
    EXPECT_EQ(assignment->questionNoText->text, "Question: 1");
    EXPECT_TRUE(bar->ActiveSelf());
    EXPECT_EQ(LabelOf(Option(0)), "3");
    EXPECT_EQ(LabelOf(Option(2)), "5");

    // A wrong tap: the marks still show which option was correct.
    Option(0)->Click();
    // The options lock at once, a full second before the judging, so a second tap can't change the
    // answer.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Option(i)->Interactable());
    EXPECT_TRUE(bar->ActiveSelf()) << "the options stay in view";
    Frames(63);
    EXPECT_FALSE(marks->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(marks->ActiveSelf()) << "judged at 1 s";
    EXPECT_TRUE(assignment->indicationPanel->GetGameObject()->ActiveSelf());
    EXPECT_EQ(assignment->indicationPanel->color, assignment->wrongIndicationColor);
    // The tap was on "3" and the answer is "4", so only the middle option gets the check; the
    // tapped one and the untouched "5" both get a cross.
    EXPECT_EQ(Marks(), (std::vector<std::string>{"Pictures/Cross", "Pictures/Check", "Pictures/Cross"}));
    EXPECT_EQ(assignment->RightAnswersCount(), 0);
    Frames(63);
    EXPECT_TRUE(marks->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(marks->ActiveSelf()) << "the marks go at 2 s";
    EXPECT_FALSE(assignment->indicationPanel->GetGameObject()->ActiveSelf());
    Frames(63);
    EXPECT_EQ(assignment->questionNoText->text, "Question: 1");
    Frames(1);
    EXPECT_EQ(assignment->questionNoText->text, "Question: 2") << "the next question at 3 s";
    EXPECT_EQ(assignment->questionText->text, "Capital of France?");
    EXPECT_EQ(LabelOf(Option(1)), "P");
    EXPECT_TRUE(Option(1)->Interactable());

    // A right tap counts when the flash starts; after the last one, the results.
    Option(1)->Click();
    Frames(64);
    EXPECT_EQ(assignment->RightAnswersCount(), 1);
    EXPECT_EQ(assignment->indicationPanel->color, assignment->rightIndicationColor);
    // 64 frames have passed since the tap, so these 127 make 191, one short of the three seconds
    // at which the results open.
    Frames(127);
    EXPECT_FALSE(results->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(results->ActiveSelf());
    EXPECT_FALSE(assignment->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(bar->ActiveSelf());
    // One of the two questions was answered correctly, and the panel shows that count as plain
    // text.
    EXPECT_EQ(results->GetComponentInChildren<engine::Text>()->text, "1");
}

TEST_F(WritingTest, OneQuestionEndsThreeSecondsAfterTheTap) {
    Make({{"Odd one out", {"A", "B", "C"}, "C"}});
    Option(2)->Click();
    // Three seconds less one frame is 191 frames. The last question has no shorter ending: it
    // waits as long as one with another question after it.
    world.RunFor(3.0 - kFrame, kFrame);
    EXPECT_FALSE(results->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(results->ActiveSelf());
    EXPECT_EQ(results->GetComponentInChildren<engine::Text>()->text, "1");
}

// Tests the activity where the player compares a notes answer with the one on the sheet. There is
// a single check button and a single mark, and the verdict depends on the two texts alone.
class CheckingTest : public AssignmentTest {
protected:
    CheckAssignment* Make(std::vector<CheckAssignment::AssignmentQuestion> questions) {
        world.BeginBatch();
        engine::GameObject* root = UiObject("CheckAssignment", nullptr);
        check = root->AddComponent<CheckAssignment>();
        screen = UiObject("Screen", root);
        screen->SetActive(false);
        // The screen starts inactive and is handed over as the canvas, so finding it active later
        // shows that the activity opened it.
        check->canvas = screen;
        check->checkButton = Button("CheckBtn", screen);
        // As the screen's content binds it.
        check->checkButton->onClick.AddListener([this] { check->CheckAnswer(); });
        check->indicationPanel = Flash(screen);
        engine::Image* mark = UiObject("Mark", screen)->AddComponent<engine::Image>();
        mark->GetGameObject()->SetActive(false);
        check->rightWrongImage = mark;
        check->checkSprite = "Pictures/Check";
        check->crossSprite = "Pictures/Cross";
        // Question and number are each shown twice, on the notes and on the sheet, so both labels
        // of a pair must change together.
        check->questionText = {Label("NotesQuestion", screen), Label("SheetQuestion", screen)};
        check->questionNoText = {Label("NotesNo", screen), Label("SheetNo", screen)};
        check->notesAnswerText = Label("NotesAnswer", screen);
        check->assignmentAnswerText = Label("SheetAnswer", screen);
        check->rightAnswersCountText = Results();
        check->assignmentQuestions = std::move(questions);
        world.EndBatch();
        world.Step(kFrame);
        return check;
    }
    bool MarkShown() const { return check->rightWrongImage->GetGameObject()->ActiveSelf(); }

    CheckAssignment* check = nullptr;
    engine::GameObject* screen = nullptr;
};

// Runs one matching pair and one that differs, 56 against 54. The timing is that of the writing
// activity: mark at frame 64, gone at 128, next question at 192.
TEST_F(CheckingTest, ItTakesTheScreenAndShowsBothAnswersOfEachQuestion) {
    EXPECT_TRUE(Shown("HUD"));
    Make({{"Capital of France", "Paris", "Paris"}, {"7 x 8", "56", "54"}});
    EXPECT_FALSE(Shown("HUD")) << "every gameplay screen is hidden";
    EXPECT_TRUE(screen->ActiveSelf());
    for (auto& t : check->questionText)
        EXPECT_EQ(t->text, "Capital of France");
    for (auto& t : check->questionNoText)
        EXPECT_EQ(t->text, "Question: 1");
    EXPECT_EQ(check->notesAnswerText->text, "Paris");
    EXPECT_EQ(check->assignmentAnswerText->text, "Paris");

    engine::LogCapture log;
    check->checkButton->Click();
    EXPECT_FALSE(check->checkButton->Interactable());
    Frames(63);
    EXPECT_FALSE(MarkShown());
    Frames(1);
    // The logged index counts from zero, while the label for the same question reads "Question:
    // 1".
    EXPECT_TRUE(log.Contains("_currentQuestionIndex: 0"));
    EXPECT_TRUE(MarkShown());
    EXPECT_EQ(check->rightWrongImage->Sprite(), "Pictures/Check");
    EXPECT_EQ(check->RightAnswersCount(), 1);
    Frames(64);
    EXPECT_FALSE(MarkShown());
    Frames(63);
    EXPECT_EQ(check->notesAnswerText->text, "Paris");
    Frames(1);
    EXPECT_EQ(check->notesAnswerText->text, "56");
    EXPECT_EQ(check->assignmentAnswerText->text, "54");
    EXPECT_EQ(check->questionNoText[1]->text, "Question: 2");
    EXPECT_TRUE(check->checkButton->Interactable());

    check->checkButton->Click();
    Frames(64);
    EXPECT_EQ(check->rightWrongImage->Sprite(), "Pictures/Cross");
    EXPECT_EQ(check->indicationPanel->color, check->wrongIndicationColor);
    // With the 64 frames before, this makes 192, the three seconds after which the last question
    // gives way to the results.
    Frames(128);
    EXPECT_TRUE(results->ActiveSelf());
    EXPECT_FALSE(check->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(check->checkButton->GetGameObject()->ActiveSelf());
    EXPECT_EQ(results->GetComponentInChildren<engine::Text>()->text, "1");
    EXPECT_FALSE(Shown("HUD")) << "the screens stay hidden for the results' buttons to restore";
}

// The comparison is exact: case, a trailing space, an inner space and number format all make a
// difference, so "42" and "42.0" don't match. Two empty answers do match.
TEST_F(CheckingTest, OnlyExactlyEqualAnswersAreRight) {
    struct Case {
        const char* notes;
        const char* sheet;
        bool right;
    };
    const Case cases[] = {{"Paris", "Paris", true},
                          {"Paris", "paris", false},
                          {"Paris", "Paris ", false},
                          {"New York", "NewYork", false},
                          {"", "", true},
                          {"42", "42.0", false}};
    std::vector<CheckAssignment::AssignmentQuestion> questions;
    for (const Case& c : cases)
        questions.push_back({"Q", c.notes, c.sheet});
    Make(questions);
    int right = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.notes + "' against '" + c.sheet + "'");
        check->checkButton->Click();
        Frames(64);
        // Adds one for a right case and nothing otherwise, so the activity's running count is
        // checked after each question and not just at the end.
        right += c.right;
        EXPECT_EQ(check->rightWrongImage->Sprite(), c.right ? "Pictures/Check" : "Pictures/Cross");
        EXPECT_EQ(check->RightAnswersCount(), right);
        // Completes the 192 frames of a question, so the next pass finds the button ready again;
        // after the sixth case it brings up the results.
        Frames(128);
    }
    EXPECT_TRUE(results->ActiveSelf());
    // Two of the six pairs are equal: Paris with Paris, and the empty pair.
    EXPECT_EQ(results->GetComponentInChildren<engine::Text>()->text, "2");
}

} // namespace
