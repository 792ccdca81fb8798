// The blackboard quiz on a board built in code: a duster whose erase states
// end in SetQuestion and SetNextQuestion after one second, a spawner whose
// character reacts by state, and frames of 1/64 s so every time is exact.

#include "game/activities/Quiz.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/effects/AnimationEventTrigger.h"
#include "game/player/SpawnObject.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

constexpr double kFrame = 1.0 / 64;

// Both digits are text, as the picture table is keyed by text; a tens digit of "0" stands for a
// number with no tens place.
Quiz::Values V(const char* tens, const char* units) {
    return {tens, units};
}

// Takes its arguments in the order an equation is read and puts them in the order of the struct's
// fields, with the operator last. The initialiser goes by position, so a change to the field order
// has to be followed here.
Quiz::Question Q(Quiz::Values a, const char* op, Quiz::Values b, Quiz::Values answer, Quiz::Values wrong) {
    return {a, b, answer, wrong, op};
}

// Builds Idle followed by one state of one second for each name, so the first given name has index
// 1. Each trigger gets a transition from any state to the state of the same name, so a trigger's
// name must be among the states too. No way back to Idle is made; a caller that needs one adds it.
std::shared_ptr<engine::AnimatorController> Controller(std::vector<std::string> states,
                                                       std::vector<std::string> triggers) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->states.push_back({});
    c->states.back().name = "Idle";
    for (const std::string& name : states) {
        engine::AnimatorController::State s;
        s.name = name;
        s.length = 1.0f;
        c->states.push_back(s);
    }
    for (const std::string& name : triggers) {
        c->parameters.push_back({name, engine::AnimatorParameterType::Trigger, 0.0f});
        engine::AnimatorController::Transition t;
        t.from = std::string(engine::AnimatorController::kAnyState);
        t.to = name;
        t.conditions.push_back({name, engine::AnimatorConditionMode::If, 0.0f});
        c->transitions.push_back(t);
    }
    return c;
}

class QuizTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        engine::Prefs::UseMemory();
        // A fixed seed makes the draw of the answer buttons the same on each run.
        world.Random().Seed(7);
        // The character a spawner makes: an animator that shows each reaction as a state.
        actorTemplate = world.CreateTemplate("Girl");
        actorTemplate->AddComponent<engine::Animator>();
        // Has no parent, so it can be seen after the quiz hides its board and it survives the
        // destruction of a board between cases.
        results = UiObject("Results");
        results->SetActive(false);
        count = UiObject("Count", results)->AddComponent<engine::Text>();
    }

    engine::GameObject* UiObject(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // Needs the board, so it can be called only once Make has created it.
    engine::Image* Place(const std::string& name) {
        return UiObject(name, board)->AddComponent<engine::Image>();
    }
    // Needs the answer bar. The text sits on a child, which is where Label() finds it.
    engine::Button* AnswerButton(const std::string& name) {
        engine::GameObject* go = UiObject(name, bar);
        go->AddComponent<engine::Image>();
        auto* button = go->AddComponent<engine::Button>();
        UiObject("Label", go)->AddComponent<engine::Text>();
        return button;
    }

    // A quiz with every place filled, started and waiting for its first answer.
    Quiz* Make(std::vector<Quiz::Question> questions, int chances) {
        // Builds a whole new board and overwrites the fixture's pointers to the last one, so a
        // test that calls this again destroys the old board first.
        world.BeginBatch();
        board = UiObject("Board");
        quiz = board->AddComponent<Quiz>();
        bar = UiObject("AnswerBar", board);
        quiz->answerBtn1 = AnswerButton("Answer1");
        quiz->answerBtn2 = AnswerButton("Answer2");
        // Starts hidden, so the bar coming into view is the sign that the quiz waits for an
        // answer.
        bar->SetActive(false);
        engine::Image* flash = Place("Flash");
        flash->GetGameObject()->SetActive(false);
        quiz->indicationPanel = flash;
        // Tens come first and units second, the same indices that Picture() takes.
        quiz->firstValue = {Place("FirstTens"), Place("FirstUnits")};
        quiz->secondValue = {Place("SecondTens"), Place("SecondUnits")};
        quiz->answerValue = {Place("AnswerTens"), Place("AnswerUnits")};
        quiz->operation = Place("Operation");
        quiz->questionsLeft = Place("QuestionsLeft");
        quiz->chancesLeft = Place("ChancesLeft");
        // Besides the sums, these digits also draw the counters: one question left shows as
        // "Chalk/1".
        for (int d = 0; d < 10; ++d)
            quiz->numbers.push_back({std::to_string(d), "Chalk/" + std::to_string(d)});
        quiz->operations = {{"+", "Chalk/Plus"}, {"-", "Chalk/Minus"}};
        quiz->questions = std::move(questions);
        quiz->totalChances = chances;
        quiz->rightAnswersText = count;

        engine::GameObject* dusterObject = engine::GameObject::Create("Duster", board);
        duster = dusterObject->AddComponent<engine::Animator>();
        // The erase states end in the quiz's public steps through the trigger's events.
        auto erase = Controller({"EraseQuestion", "EraseAnswer"}, {});
        // Idle is state 0, so 1 is EraseQuestion and 2 is EraseAnswer. The number each event
        // carries picks the entry of animationEvents below: 0 leads to SetQuestion and 1 to
        // SetNextQuestion.
        erase->states[1].events = {{1.0f, "InvokeAnimationEvent", engine::Value(0)}};
        erase->states[2].events = {{1.0f, "InvokeAnimationEvent", engine::Value(1)}};
        // Both erase states lead back to Idle, so the duster is seen at rest between two wipes.
        for (int s : {1, 2})
            erase->transitions.push_back({erase->states[size_t(s)].name, "Idle", {}, true, 1.0f});
        duster->SetController(erase);
        auto* events = dusterObject->AddComponent<AnimationEventTrigger>();
        // The list must have its two entries before they are indexed.
        events->animationEvents.resize(2);
        events->animationEvents[0].AddListener([this] { quiz->SetQuestion(); });
        events->animationEvents[1].AddListener([this] { quiz->SetNextQuestion(); });
        quiz->duster = duster;

        engine::GameObject* spawnerObject = engine::GameObject::Create("Spawner", board);
        spawner = spawnerObject->AddComponent<SpawnObject>();
        spawner->templates = {engine::Prefab{"Girl", actorTemplate}};
        spawner->isPlayer = true;
        spawner->animatorControllers = {
            {"", Controller({"WritingOnBoard", "Happy", "Sad"}, {"WritingOnBoard", "Happy", "Sad"})}};
        // The quiz's girlAnimator is not set here; it has to come from the spawner, which the
        // first test checks.
        quiz->spawnObject = spawner;
        world.EndBatch();
        // The first frame starts the quiz; the board is wiped for a second.
        world.Step(kFrame);
        // The result is ignored on purpose of the callers: a quiz without questions does not show
        // its bar, so the wait runs out and Make still returns.
        world.RunUntil([&] { return BarShown(); }, 2.0, kFrame);
        return quiz;
    }

    // Looks at the parents too, so the bar counts as hidden once the quiz hides its board.
    bool BarShown() const { return bar->ActiveInHierarchy(); }
    std::string Label(engine::Button* b) const {
        return b->GetGameObject()->GetComponentInChildren<engine::Text>(true)->text;
    }
    // Takes the second button whenever the first does not match, so the text must be one of the
    // two on offer. With equal labels it gives the first.
    engine::Button* ButtonFor(const std::string& text) const {
        return Label(quiz->answerBtn1.Get()) == text ? quiz->answerBtn1.Get() : quiz->answerBtn2.Get();
    }
    // A disabled image reads as an empty place, whatever sprite it still holds.
    std::string Picture(const std::vector<engine::Ref<engine::Image>>& place, size_t i) const {
        engine::Image* image = place[i].Get();
        return image->IsEnabled() ? image->Sprite() : "";
    }
    std::string GirlState() const { return spawner->GetAnimator()->GetCurrentAnimatorStateInfo().name; }
    std::string DusterState() const { return duster->GetCurrentAnimatorStateInfo().name; }
    bool FlashShown() const { return quiz->indicationPanel->GetGameObject()->ActiveSelf(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kFrame);
    }
    // Answers the current question by the button's label and waits for the next one.
    void AnswerAndWait(const std::string& text) {
        // The click hides the bar at once, so the wait below cannot end on the question just
        // answered.
        ButtonFor(text)->Click();
        // The next bar comes after about 6 s: four to the erase, one for the erase and one to wipe
        // the board. The wait also ends at the results, as no bar follows the last answer.
        world.RunUntil([&] { return BarShown() || results->ActiveSelf(); }, 10.0, kFrame);
    }

    engine::World world;
    engine::GameObject* actorTemplate = nullptr;
    engine::GameObject* results = nullptr;
    engine::Text* count = nullptr;
    engine::GameObject* board = nullptr;
    engine::GameObject* bar = nullptr;
    Quiz* quiz = nullptr;
    engine::Animator* duster = nullptr;
    SpawnObject* spawner = nullptr;
};

TEST_F(QuizTest, AClickIsWrittenAtOneSecondJudgedAtTwoFlashedUntilThreeAndErasedAtFour) {
    Make({Q(V("1", "2"), "+", V("0", "7"), V("1", "9"), V("1", "8")),
          Q(V("0", "9"), "-", V("0", "4"), V("0", "5"), V("0", "6"))},
         1);
    EXPECT_EQ(quiz->girlAnimator.Get(), spawner->GetAnimator()) << "the spawner handed its character over";
    // The board shows 12 + 7 with no tens place for the 7.
    EXPECT_EQ(Picture(quiz->firstValue, 0), "Chalk/1");
    EXPECT_EQ(Picture(quiz->firstValue, 1), "Chalk/2");
    EXPECT_EQ(quiz->operation->Sprite(), "Chalk/Plus");
    EXPECT_EQ(Picture(quiz->secondValue, 0), "");
    EXPECT_EQ(Picture(quiz->secondValue, 1), "Chalk/7");
    // The current question is not counted, so two questions leave one.
    EXPECT_EQ(quiz->questionsLeft->Sprite(), "Chalk/1");
    EXPECT_EQ(quiz->chancesLeft->Sprite(), "Chalk/1");
    // The side of the right answer is drawn at random, so the labels are compared as a set.
    std::set<std::string> labels{Label(quiz->answerBtn1.Get()), Label(quiz->answerBtn2.Get())};
    EXPECT_EQ(labels, (std::set<std::string>{"19", "18"}));

    ButtonFor("19")->Click();
    EXPECT_FALSE(BarShown()) << "the bar goes at the click";
    // Frames are counted from the click: 64 make 1 s, 128 make 2 s, 192 make 3 s and 256 make 4 s.
    // Each moment is tested one frame before and again on it.
    world.Step(kFrame);
    EXPECT_EQ(GirlState(), "WritingOnBoard");
    Frames(62); // 63 frames: just before 1 s
    EXPECT_EQ(Picture(quiz->answerValue, 1), "");
    Frames(1);
    EXPECT_EQ(Picture(quiz->answerValue, 0), "Chalk/1") << "written at 1 s";
    EXPECT_EQ(Picture(quiz->answerValue, 1), "Chalk/9");
    Frames(63);
    EXPECT_EQ(quiz->RightAnswersCount(), 0);
    EXPECT_FALSE(FlashShown());
    Frames(1);
    EXPECT_EQ(quiz->RightAnswersCount(), 1) << "judged at 2 s";
    EXPECT_TRUE(FlashShown());
    EXPECT_EQ(quiz->indicationPanel->color, quiz->rightIndicationColor);
    // The judging sets the reaction off, and the animator shows it a frame later.
    Frames(1);
    EXPECT_EQ(GirlState(), "Happy");
    Frames(62);
    EXPECT_TRUE(FlashShown());
    Frames(1);
    EXPECT_FALSE(FlashShown()) << "the flash lasts one second";
    Frames(63);
    EXPECT_EQ(DusterState(), "Idle");
    Frames(1);
    EXPECT_EQ(DusterState(), "EraseAnswer") << "the erase starts at 4 s";
    // The erase ends in the next question, wiped in its turn.
    world.RunUntil([&] { return DusterState() == "EraseQuestion"; }, 2.0, kFrame);
    // The index has moved on and the old answer is gone before the new sum is written; the bar
    // waits until this second wipe ends in SetQuestion.
    EXPECT_EQ(quiz->CurrentQuestionIndex(), 1);
    EXPECT_EQ(Picture(quiz->answerValue, 0), "");
    EXPECT_EQ(Picture(quiz->answerValue, 1), "");
    EXPECT_FALSE(BarShown());
    world.RunUntil([&] { return BarShown(); }, 2.0, kFrame);
    EXPECT_EQ(Picture(quiz->firstValue, 0), "") << "9 has no tens place";
    EXPECT_EQ(Picture(quiz->firstValue, 1), "Chalk/9");
    EXPECT_EQ(quiz->operation->Sprite(), "Chalk/Minus");
    EXPECT_EQ(quiz->questionsLeft->Sprite(), "Chalk/0");
}

TEST_F(QuizTest, ChancesAbsorbThatManyWrongAnswersAndTheNextOneEndsTheQuiz) {
    struct Case {
        int chances;
        int wrongBeforeTheEnd; // wrong answers that are absorbed
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE("chances " + std::to_string(c.chances));
        // Five questions are more than the longest case answers, two absorbed, one right and one
        // last wrong, so the quiz cannot end by running out.
        std::vector<Quiz::Question> questions(5, Q(V("0", "2"), "+", V("0", "3"), V("0", "5"), V("0", "6")));
        Make(questions, c.chances);
        for (int i = 0; i < c.wrongBeforeTheEnd; ++i) {
            AnswerAndWait("6");
            EXPECT_FALSE(results->ActiveSelf());
            // With two chances the first wrong answer leaves 1 and the second leaves 0, and the
            // quiz still goes on at 0.
            EXPECT_EQ(quiz->ChancesLeft(), c.chances - i - 1);
            EXPECT_EQ(quiz->chancesLeft->Sprite(), "Chalk/" + std::to_string(c.chances - i - 1))
                << "redrawn at the next question";
        }
        // A right answer costs no chance, even with none left, and it is the one the results count
        // below.
        AnswerAndWait("5");
        // The last straw: the results show the moment it is judged, with no flash.
        ButtonFor("6")->Click();
        // One frame short of the judging at 2 s, so the board must still be there.
        Frames(127);
        EXPECT_FALSE(results->ActiveSelf());
        EXPECT_TRUE(quiz->GetGameObject()->ActiveSelf());
        Frames(1);
        EXPECT_TRUE(results->ActiveSelf());
        EXPECT_FALSE(quiz->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(FlashShown());
        EXPECT_EQ(count->text, "1");
        // The erase still comes; the wiped board stays hidden with the quiz.
        Frames(256);
        EXPECT_FALSE(quiz->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(BarShown());
        world.Destroy(board);
        // The results object is shared by the cases; left visible, it would end the next
        // AnswerAndWait at once.
        results->SetActive(false);
        world.Step(kFrame);
    }
}

TEST_F(QuizTest, AnswersWithoutTensAreOfferedAsOneDigitAndAccepted) {
    struct Case {
        Quiz::Values answer;
        const char* offered;
    };
    // The sum itself is not worked out: 9 - 2 is asked with 7, 0 and 10 as the right answer, and
    // the quiz goes by the answer it is given. The wrong answer 44 differs from all three.
    for (Case c : {Case{V("0", "7"), "7"}, Case{V("0", "0"), "0"}, Case{V("1", "0"), "10"}}) {
        SCOPED_TRACE(c.offered);
        Make({Q(V("0", "9"), "-", V("0", "2"), c.answer, V("4", "4"))}, 0);
        EXPECT_TRUE(Label(quiz->answerBtn1.Get()) == c.offered || Label(quiz->answerBtn2.Get()) == c.offered);
        AnswerAndWait(c.offered);
        EXPECT_EQ(quiz->RightAnswersCount(), 1);
        EXPECT_TRUE(results->ActiveSelf()) << "one question: the results follow its erase";
        EXPECT_EQ(count->text, "1");
        world.Destroy(board);
        results->SetActive(false);
        world.Step(kFrame);
    }
}

TEST_F(QuizTest, OneQuestionShowsNoneLeftAndAWrongAnswerThatEqualsTheRightOneIsRight) {
    Make({Q(V("0", "3"), "+", V("0", "3"), V("0", "6"), V("0", "6"))}, 0);
    EXPECT_EQ(quiz->questionsLeft->Sprite(), "Chalk/0");
    EXPECT_EQ(Label(quiz->answerBtn1.Get()), "6");
    EXPECT_EQ(Label(quiz->answerBtn2.Get()), "6");
    // The judging goes by the value on the button, so either of the two equal buttons has to count
    // as right.
    quiz->answerBtn2->Click();
    // One frame past the judging at 2 s, still well before the erase at 4 s.
    world.RunFor(2.0 + kFrame, kFrame);
    EXPECT_EQ(quiz->RightAnswersCount(), 1);
    EXPECT_FALSE(results->ActiveSelf()) << "not before the erase";
    world.RunUntil([&] { return results->ActiveSelf(); }, 5.0, kFrame);
    EXPECT_EQ(count->text, "1");
}

TEST_F(QuizTest, TheRightAnswerTakesEitherButtonAtRandomForEveryQuestion) {
    std::vector<Quiz::Question> questions(40, Q(V("0", "1"), "+", V("0", "1"), V("0", "2"), V("0", "3")));
    Make(questions, 40);
    int first = 0;
    for (int i = 0; i < 40; ++i) {
        first += Label(quiz->answerBtn1.Get()) == "2";
        AnswerAndWait("2");
    }
    // About 20 of 40 are expected on the first button. The wide bounds allow for chance and still
    // catch an answer that stays on one side.
    EXPECT_GT(first, 8);
    EXPECT_LT(first, 32);
}

TEST_F(QuizTest, BrokenQuizzesAreLoggedAndNeverReadPastTheirData) {
    // Made before the board, so the messages logged while the quiz starts are caught.
    engine::LogCapture log;
    Make({}, 0);
    EXPECT_TRUE(log.Contains("Quiz: 'Board' has no questions"));
    EXPECT_FALSE(BarShown());
    // Called by hand, as the duster's events would call them, with no question to index.
    quiz->SetQuestion();
    quiz->SetNextQuestion();
    EXPECT_TRUE(results->ActiveSelf()) << "nothing to ask: straight to the results";
    world.Destroy(board);
    results->SetActive(false);
    world.Step(kFrame);

    // A key with no picture is named at the start, and its place keeps its old picture.
    Make({Q(V("0", "2"), "x", V("0", "3"), V("0", "6"), V("0", "5"))}, 0);
    EXPECT_TRUE(log.Contains("Quiz: 'Board' has no picture for the operator 'x'"));
    EXPECT_EQ(quiz->operation->Sprite(), "");
    // An answer that is no number stops the quiz at that question.
    quiz->PlayWritingOnBoardAnimation("six");
    // A quiz that went on would show its results after about 5 s, as this is its one question, so
    // 6 s are enough to see that it stopped.
    world.RunFor(6.0, kFrame);
    EXPECT_TRUE(log.Contains("There is an issue with parsing the answer"));
    EXPECT_EQ(quiz->RightAnswersCount(), 0);
    EXPECT_FALSE(results->ActiveSelf());
    EXPECT_FALSE(BarShown());
}

} // namespace
