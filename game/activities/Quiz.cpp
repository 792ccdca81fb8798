/*
 * Runs a sum quiz as a chain of timed steps and duster animations. SetQuestion draws the sum and
 * offers the answers; a click leads through PlayWritingOnBoardAnimation, WriteAnswer and
 * CheckAnswer to EraseAnswer, and SetNextQuestion moves on or shows the results. The steps share
 * the question index and the text of the chosen answer, so a new click must not come in before the
 * chain is through. Pictures are looked up by text key, and a missing place on the board is
 * skipped.
 */
#include "game/activities/Quiz.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/activities/AnswerFlash.h"
#include "game/activities/ResultsPanel.h"
#include "game/frontend/SoundController.h"
#include "game/player/SpawnObject.h"

#include <charconv>

namespace game {
namespace {

// These must match the state names in the duster's animator, whose ends carry the quiz on to its
// next step.
constexpr const char* kEraseQuestion = "EraseQuestion";
constexpr const char* kEraseAnswer = "EraseAnswer";

// A place that is missing from the list gives null, which ClearSlot and SetFromTable ignore.
engine::Image* Slot(const std::vector<engine::Ref<engine::Image>>& places, size_t i) {
    return i < places.size() ? places[i].Get() : nullptr;
}

// An empty place on the board draws nothing.
void ClearSlot(engine::Image* slot) {
    if (!slot)
        return;
    slot->SetSprite("");
    slot->SetEnabled(false);
}

// Every entry whose key matches puts its picture in; the last match wins.
void SetFromTable(const std::vector<Quiz::Sprites>& table, const std::string& key, engine::Image* slot) {
    if (!slot)
        return;
    for (const Quiz::Sprites& entry : table)
        if (entry.spriteValue == key) {
            slot->SetSprite(entry.sprite);
            // Enabled again here because ClearSlot may have switched the place off for an earlier
            // number.
            slot->SetEnabled(true);
        }
}

bool HasKey(const std::vector<Quiz::Sprites>& table, const std::string& key) {
    for (const Quiz::Sprites& entry : table)
        if (entry.spriteValue == key)
            return true;
    return false;
}

// Without a duster the quiz does not move on, since SetQuestion and SetNextQuestion are reached
// from the ends of its states.
void PlayState(engine::Animator* animator, const char* state) {
    if (animator)
        animator->Play(state);
    else
        engine::Log::Error("Quiz: no duster to play {}", state);
}

} // namespace

// Tens "0" and units "7" give "7", "1" and "2" give "12", and a plain zero gives "0".
std::string Quiz::AnswerText(const Values& value) {
    return value.firstDigit == "0" ? value.secondDigit : value.firstDigit + value.secondDigit;
}

void Quiz::Start() {
    Initialize();
}

void Quiz::Initialize() {
    _chancesLeftValue = totalChances;
    // Counts the questions after the current one, so a list of 5 starts at 4.
    _questionsLeftValue = int(questions.size()) - 1;
    if (questions.empty()) {
        // Nothing to ask: the board stays as it is rather than reading past the list.
        engine::Log::Error("Quiz: '{}' has no questions", GetName());
        return;
    }
    // Checks the whole list up front, so a gap in a late question is logged at the start. A digit
    // missing in several places is logged once for each.
    ReportMissingPictures();
    PlayState(duster.Get(), kEraseQuestion);
}

// A key without a picture leaves its place as it was; authors hear of it here.
void Quiz::ReportMissingPictures() const {
    auto number = [&](const std::string& digit) {
        if (!HasKey(numbers, digit))
            engine::Log::Error("Quiz: '{}' has no picture for the digit '{}'", GetName(), digit);
    };
    for (const Question& q : questions) {
        for (const Values* v : {&q.firstValue, &q.secondValue, &q.answer, &q.wrongAnswer}) {
            // A tens digit "0" is left blank on the board and so needs no picture.
            if (v->firstDigit != "0")
                number(v->firstDigit);
            number(v->secondDigit);
        }
        if (!HasKey(operations, q.operationValue))
            engine::Log::Error("Quiz: '{}' has no picture for the operator '{}'", GetName(),
                               q.operationValue);
    }
}

void Quiz::SetNumberSprite(const std::string& numberValue, engine::Image* slot) {
    SetFromTable(numbers, numberValue, slot);
}

void Quiz::SetOperationSprite(const std::string& operationValue, engine::Image* slot) {
    SetFromTable(operations, operationValue, slot);
}

void Quiz::SetQuestion() {
    // The duster can call this at any time by name, so the index is checked here; ShowAnswerUI
    // relies on this check and has none of its own.
    if (_currentQuestionIndex < 0 || size_t(_currentQuestionIndex) >= questions.size()) {
        engine::Log::Error("Quiz: '{}' has no question {} to show", GetName(), _currentQuestionIndex);
        return;
    }
    const Question& q = questions[size_t(_currentQuestionIndex)];
    SetNumberSprite(q.firstValue.firstDigit, Slot(firstValue, 0));
    SetNumberSprite(q.firstValue.secondDigit, Slot(firstValue, 1));
    SetOperationSprite(q.operationValue, operation.Get());
    SetNumberSprite(q.secondValue.firstDigit, Slot(secondValue, 0));
    SetNumberSprite(q.secondValue.secondDigit, Slot(secondValue, 1));
    // Runs after the digits are set, to take away a leading "0" picture: "0" and "7" show as 7,
    // not 07.
    if (q.firstValue.firstDigit == "0")
        ClearSlot(Slot(firstValue, 0));
    if (q.secondValue.firstDigit == "0")
        ClearSlot(Slot(secondValue, 0));
    RefreshRemainingValues();
    ShowAnswerUI();
}

void Quiz::RefreshRemainingValues() {
    // The count is looked up as one key, not digit by digit: 12 needs an entry "12" in numbers.
    // Without one the old picture stays.
    SetNumberSprite(std::to_string(_questionsLeftValue), questionsLeft.Get());
    SetNumberSprite(std::to_string(_chancesLeftValue), chancesLeft.Get());
}

void Quiz::ShowAnswerUI() {
    engine::Button* one = answerBtn1.Get();
    engine::Button* two = answerBtn2.Get();
    if (!one || !two) {
        engine::Log::Error("Quiz: '{}' needs two answer buttons", GetName());
        return;
    }
    // The buttons are reused for each question; without this, a click would also run the handlers
    // of earlier questions.
    one->onClick.RemoveAllListeners();
    two->onClick.RemoveAllListeners();
    const Question& q = questions[size_t(_currentQuestionIndex)];
    const std::string right = AnswerText(q.answer);
    const std::string wrong = AnswerText(q.wrongAnswer);
    const bool rightFirst = engine::World::Random().Range(0, 1) == 0;
    engine::Ref<Quiz> self = this;
    auto carry = [self](engine::Button* button, const std::string& text) {
        // The text is captured by value because right and wrong end with this function, long
        // before the click. The reference is checked at the click, so nothing happens if the quiz
        // is gone by then.
        button->onClick.AddListener([self, text] {
            if (Quiz* quiz = self.Get())
                quiz->PlayWritingOnBoardAnimation(text);
        });
        if (auto* label = button->GetGameObject()->GetComponentInChildren<engine::Text>(true))
            label->SetText(text);
    };
    carry(one, rightFirst ? right : wrong);
    carry(two, rightFirst ? wrong : right);
    // Shown last, when both buttons already have their new text and action.
    EnableAnswerButtons(true);
}

// Switches the parent of the first button, so the second one follows only while it sits under the
// same parent.
void Quiz::EnableAnswerButtons(bool flag) {
    if (engine::Button* one = answerBtn1.Get())
        if (engine::GameObject* bar = one->GetGameObject()->Parent())
            bar->SetActive(flag);
}

void Quiz::PlayWritingOnBoardAnimation(std::string ans) {
    // Hidden before anything else, so a second click cannot replace _ansValue while the first
    // answer is being written and judged.
    EnableAnswerButtons(false);
    _ansValue = std::move(ans);
    if (SpawnObject* spawner = spawnObject.Get())
        spawner->SetWritingOnBoardTrigger();
    // The delays add up: written after 1 second, judged after 2 and wiped from 4 seconds after the
    // click.
    Invoke(&Quiz::WriteAnswer, 1.0f);
}

void Quiz::WriteAnswer() {
    int value = 0;
    const char* begin = _ansValue.data();
    const char* end = begin + _ansValue.size();
    auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text has to be a number: "7x" stops before the end and is refused. CheckAnswer is
    // not scheduled on this path.
    if (_ansValue.empty() || error != std::errc() || stop != end) {
        engine::Log::Error("There is an issue with parsing the answer");
        return;
    }
    // 7 leaves the tens place blank and puts "7" in the units; 12 is split into "1" and "2". The
    // single-digit case looks up the text as it is, so it depends on AnswerText having dropped a
    // leading zero.
    if (value < 10) {
        ClearSlot(Slot(answerValue, 0));
        SetNumberSprite(_ansValue, Slot(answerValue, 1));
    } else {
        SetNumberSprite(_ansValue.substr(0, 1), Slot(answerValue, 0));
        SetNumberSprite(_ansValue.substr(1, 1), Slot(answerValue, 1));
    }
    Invoke(&Quiz::CheckAnswer, 1.0f);
}

bool Quiz::IsRight(const std::string& written) const {
    if (_currentQuestionIndex < 0 || size_t(_currentQuestionIndex) >= questions.size())
        return false;
    const Values& q = questions[size_t(_currentQuestionIndex)].answer;
    // Accepts the answer with or without its leading zero: for "0" and "7" both "07" and "7" are
    // right.
    return written == q.firstDigit + q.secondDigit ||
           (written == "0" && q.firstDigit == "0" && q.secondDigit == "0") ||
           (q.firstDigit == "0" && written == q.secondDigit);
}

void Quiz::CheckAnswer() {
    SpawnObject* spawner = spawnObject.Get();
    if (IsRight(_ansValue)) {
        if (spawner)
            spawner->SetHappyTrigger();
        ++_rightAnswersCount;
        if (SoundController* sound = SoundController::Instance.Get())
            sound->PlayApplauseSound();
        if (GetGameObject()->ActiveInHierarchy())
            StartRoutine(DelayForIndication(rightIndicationColor));
    } else {
        if (spawner)
            spawner->SetSadTrigger();
        // Comes before the flash because it may end the quiz and switch this object off, in which
        // case the check below starts no routine.
        SetChances();
        if (engine::AudioSource* source = wrongAnswerAudioSource.Get())
            source->Play();
        if (GetGameObject()->ActiveInHierarchy())
            StartRoutine(DelayForIndication(wrongIndicationColor));
    }
    Invoke(&Quiz::EraseAnswer, 2.0f);
}

void Quiz::SetChances() {
    // With totalChances 2, the first two wrong answers bring the count to 1 and 0, and the third
    // ends the quiz. The number on the board changes only at the next SetQuestion.
    if (_chancesLeftValue <= 0)
        ShowQuizCompletePopup();
    else
        --_chancesLeftValue;
}

engine::Routine Quiz::DelayForIndication(engine::Color color) {
    return FlashAnswer(indicationPanel, color, {});
}

void Quiz::EraseAnswer() {
    PlayState(duster.Get(), kEraseAnswer);
}

void Quiz::SetNextQuestion() {
    // The size is cast before the subtraction, so an empty list gives -1 and ends the quiz instead
    // of wrapping round to a huge number. With 3 questions, index 2 is the last.
    if (_currentQuestionIndex >= int(questions.size()) - 1) {
        ShowQuizCompletePopup();
        return;
    }
    // The two counters move together, so their sum stays at the number of questions minus one.
    --_questionsLeftValue;
    ++_currentQuestionIndex;
    // The index has already moved on, as the end of this state calls SetQuestion, which reads it.
    PlayState(duster.Get(), kEraseQuestion);
    // SetQuestion does not touch the answer places, so the old answer is taken off here.
    ClearSlot(Slot(answerValue, 0));
    ClearSlot(Slot(answerValue, 1));
}

void Quiz::ShowQuizCompletePopup() {
    // The answer bar is switched off separately, so it goes away even if it does not sit under
    // this object.
    GetGameObject()->SetActive(false);
    EnableAnswerButtons(false);
    ShowResultsPanel(rightAnswersText, _rightAnswersCount, "Quiz", GetName());
}

void Quiz::SetGirlAnimator(engine::Animator* animator) {
    girlAnimator = animator;
}

void Quiz::Sprites::Reflect(engine::TypeBuilder<Sprites>& t) {
    t.Field("spriteValue", &Sprites::spriteValue).Field("sprite", &Sprites::sprite);
}

void Quiz::Values::Reflect(engine::TypeBuilder<Values>& t) {
    t.Field("firstDigit", &Values::firstDigit).Field("secondDigit", &Values::secondDigit);
}

void Quiz::Question::Reflect(engine::TypeBuilder<Question>& t) {
    t.Field("firstValue", &Question::firstValue)
        .Field("secondValue", &Question::secondValue)
        .Field("answer", &Question::answer)
        .Field("wrongAnswer", &Question::wrongAnswer)
        .Field("operationValue", &Question::operationValue);
}

// SetQuestion and SetNextQuestion are not called directly by the class, only through the names
// registered here. Changing one of these strings breaks the chain at the end of a duster state.
void Quiz::Reflect(engine::TypeBuilder<Quiz>& t) {
    t.Field("wrongAnswerAudioSource", &Quiz::wrongAnswerAudioSource)
        .Field("answerBtn1", &Quiz::answerBtn1)
        .Field("answerBtn2", &Quiz::answerBtn2)
        .Field("indicationPanel", &Quiz::indicationPanel)
        .Field("rightIndicationColor", &Quiz::rightIndicationColor)
        .Field("wrongIndicationColor", &Quiz::wrongIndicationColor)
        .Field("firstValue", &Quiz::firstValue)
        .Field("secondValue", &Quiz::secondValue)
        .Field("answerValue", &Quiz::answerValue)
        .Field("operation", &Quiz::operation)
        .Field("questionsLeft", &Quiz::questionsLeft)
        .Field("chancesLeft", &Quiz::chancesLeft)
        .Field("numbers", &Quiz::numbers)
        .Field("operations", &Quiz::operations)
        .Field("questions", &Quiz::questions)
        .Field("totalChances", &Quiz::totalChances)
        .Field("spawnObject", &Quiz::spawnObject)
        .Field("rightAnswersText", &Quiz::rightAnswersText)
        .Field("duster", &Quiz::duster)
        .Field("girlAnimator", &Quiz::girlAnimator)
        .Method("SetQuestion", &Quiz::SetQuestion)
        .Method("SetNextQuestion", &Quiz::SetNextQuestion)
        .Method("PlayWritingOnBoardAnimation", &Quiz::PlayWritingOnBoardAnimation)
        .Method("SetGirlAnimator", &Quiz::SetGirlAnimator);
}

} // namespace game
