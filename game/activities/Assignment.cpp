/*
 * Runs a multiple-choice quiz, one question at a time. SetQuestion fills the texts and buttons,
 * and a tap goes to GiveAnswer, which locks the buttons. CheckAnswer follows after 1 second and
 * starts the verdict flash, and SetNextQuestion comes 2 seconds later, so a question changes about
 * 3 seconds after the tap. The question index and the stored answer carry the state across these
 * delays. After the last question the object hides itself and the results are shown.
 */
#include "game/activities/Assignment.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/activities/AnswerFlash.h"
#include "game/activities/ResultsPanel.h"

namespace game {

void Assignment::Start() {
    Initialize();
}

void Assignment::Initialize() {
    SetQuestion();
}

const Assignment::AssignmentQuestion* Assignment::Current() const {
    if (_currentQuestionIndex < 0 || size_t(_currentQuestionIndex) >= assignmentQuestions.size())
        return nullptr;
    return &assignmentQuestions[size_t(_currentQuestionIndex)];
}

void Assignment::SetQuestion() {
    // The three steps below use Current() without a check of their own, so they must be reached
    // only through this one.
    if (!Current()) {
        engine::Log::Error("Assignment: '{}' has no question {}", GetName(), _currentQuestionIndex);
        return;
    }
    SetQuestionText();
    SetQuestionNoText();
    ShowAnswerUI();
}

void Assignment::SetQuestionText() {
    if (engine::Text* text = questionText.Get())
        text->SetText(Current()->questionString);
}

void Assignment::SetQuestionNoText() {
    // The index counts from 0, so index 0 reads "Question: 1".
    if (engine::Text* text = questionNoText.Get())
        text->SetText("Question: " + std::to_string(_currentQuestionIndex + 1));
}

void Assignment::ShowAnswerUI() {
    const AssignmentQuestion& q = *Current();
    // Logged, but the question is still shown. With 3 options for 4 buttons, the fourth gets an
    // empty label and a tap on it gives no answer.
    if (q.answerOptions.size() < answerButtons.size())
        engine::Log::Error("Assignment: on '{}', question {} has {} options for {} buttons", GetName(),
                           _currentQuestionIndex + 1, q.answerOptions.size(), answerButtons.size());
    // The listeners hold a reference instead of this, since a button may outlive the Assignment.
    engine::Ref<Assignment> self = this;
    for (size_t i = 0; i < answerButtons.size(); ++i) {
        engine::Button* button = answerButtons[i].Get();
        if (!button)
            continue;
        // The same buttons serve each question. Without this, a tap on the third question would
        // give its answer three times. Listeners added by other code go as well.
        button->onClick.RemoveAllListeners();
        const std::string option = i < q.answerOptions.size() ? q.answerOptions[i] : "";
        if (auto* label = button->GetGameObject()->GetComponentInChildren<engine::Text>(true))
            label->SetText(option);
        // The option of the question shown when the button is tapped.
        button->onClick.AddListener([self, i] {
            Assignment* a = self.Get();
            const AssignmentQuestion* now = a ? a->Current() : nullptr;
            if (now && i < now->answerOptions.size())
                a->GiveAnswer(now->answerOptions[i]);
        });
    }
    // Undoes the lock that GiveAnswer put on for the previous question.
    MakeButtonsInteractable(true);
    EnableAnswerButtons(true);
}

void Assignment::MakeButtonsInteractable(bool flag) {
    for (auto& button : answerButtons)
        if (engine::Button* b = button.Get())
            b->SetInteractable(flag);
}

void Assignment::EnableAnswerButtons(bool flag) {
    // The parent of the first button stands for the bar that holds them all, so the buttons need
    // to share one parent.
    if (!answerButtons.empty() && answerButtons[0])
        if (engine::GameObject* bar = answerButtons[0]->GetGameObject()->Parent())
            bar->SetActive(flag);
}

void Assignment::GiveAnswer(std::string c) {
    // Locked before the delay, so that a second tap does not schedule a second check.
    MakeButtonsInteractable(false);
    // Kept in a field because the delayed call to CheckAnswer passes no arguments.
    _ansValue = std::move(c);
    Invoke(&Assignment::CheckAnswer, 1.0f);
}

void Assignment::CheckAnswer() {
    const AssignmentQuestion* q = Current();
    if (!q)
        return;
    // The score is counted inside DelayForIndication, so an answer checked while the object is
    // inactive is not counted. The next question is scheduled either way.
    if (GetGameObject()->ActiveInHierarchy())
        StartRoutine(DelayForIndication(_ansValue == q->correctAnswer ? "right" : "wrong"));
    Invoke(&Assignment::SetNextQuestion, 2.0f);
}

engine::Routine Assignment::DelayForIndication(std::string answerStatus) {
    // This is a plain function that returns the routine of FlashAnswer. The count and the sprites
    // are therefore done at the call, before the marks are shown.
    const bool right = answerStatus == "right";
    if (right)
        ++_rightAnswersCount;
    SetRightWrongSprites();
    return FlashAnswer(indicationPanel, right ? rightIndicationColor : wrongIndicationColor, Marks());
}

void Assignment::SetRightWrongSprites() {
    const AssignmentQuestion* q = Current();
    if (!q)
        return;
    // With options A, B, C and B correct, the images get cross, check, cross. An image beyond the
    // options gets a cross.
    for (size_t i = 0; i < rightWrongImages.size(); ++i)
        if (engine::Image* mark = rightWrongImages[i].Get())
            mark->SetSprite(i < q->answerOptions.size() && q->answerOptions[i] == q->correctAnswer
                                ? checkSprite
                                : crossSprite);
}

engine::GameObject* Assignment::Marks() const {
    // Without marks the result is null, and FlashAnswer shows the panel alone. As with the
    // buttons, the first image's parent stands for the whole group.
    if (rightWrongImages.empty() || !rightWrongImages[0])
        return nullptr;
    return rightWrongImages[0]->GetGameObject()->Parent();
}

void Assignment::SetNextQuestion() {
    // The cast comes before the subtraction, so an empty list gives -1 and ends the quiz instead
    // of wrapping round. With 3 questions, index 1 moves on to 2, and index 2 ends it.
    if (_currentQuestionIndex >= int(assignmentQuestions.size()) - 1) {
        ShowAssignmentCompletePopup();
        return;
    }
    ++_currentQuestionIndex;
    SetQuestion();
}

void Assignment::ShowAssignmentCompletePopup() {
    GetGameObject()->SetActive(false);
    // The bar is switched off by itself, so that it goes even where it is not below this object.
    EnableAnswerButtons(false);
    ShowResultsPanel(rightAnswersText, _rightAnswersCount, "Assignment", GetName());
}

void Assignment::AssignmentQuestion::Reflect(engine::TypeBuilder<AssignmentQuestion>& t) {
    t.Field("questionString", &AssignmentQuestion::questionString)
        .Field("answerOptions", &AssignmentQuestion::answerOptions)
        .Field("correctAnswer", &AssignmentQuestion::correctAnswer);
}

// The strings are the names that fields and methods are exposed under, so a renamed member should
// keep its string.
void Assignment::Reflect(engine::TypeBuilder<Assignment>& t) {
    t.Field("answerButtons", &Assignment::answerButtons)
        .Field("indicationPanel", &Assignment::indicationPanel)
        .Field("rightIndicationColor", &Assignment::rightIndicationColor)
        .Field("wrongIndicationColor", &Assignment::wrongIndicationColor)
        .Field("rightWrongImages", &Assignment::rightWrongImages)
        .Field("checkSprite", &Assignment::checkSprite)
        .Field("crossSprite", &Assignment::crossSprite)
        .Field("questionText", &Assignment::questionText)
        .Field("questionNoText", &Assignment::questionNoText)
        .Field("rightAnswersText", &Assignment::rightAnswersText)
        .Field("assignmentQuestions", &Assignment::assignmentQuestions)
        .Method("SetQuestion", &Assignment::SetQuestion)
        .Method("SetNextQuestion", &Assignment::SetNextQuestion);
}

} // namespace game
