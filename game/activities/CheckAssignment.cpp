/*
 * Runs a series of questions on a timer. Start shows the first one, and the check button leads to
 * CheckAnswer, then IsAnswerRight a second later, then SetNextQuestion two seconds after that,
 * which either shows another question or ends with the results panel. The current index and the
 * count of right answers are the only state carried between steps. The check button is disabled
 * from the tap until SetQuestion shows a valid question, which keeps two rounds from overlapping.
 */
#include "game/activities/CheckAssignment.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/activities/AnswerFlash.h"
#include "game/activities/ResultsPanel.h"
#include "game/core/GamePlayUIManager.h"
#include "game/frontend/SharedUI.h"

namespace game {

void CheckAssignment::Start() {
    Initialize();
}

void CheckAssignment::Initialize() {
    SharedUI* shared = SharedUI::Instance.Get();
    // Either missing link, the shared UI or its gameplay manager, ends in the error below, and the
    // activity still goes on to show its first question.
    if (GamePlayUIManager* ui = shared ? shared->gamePlayUIManager.Get() : nullptr)
        ui->HideAll();
    else
        engine::Log::Error("CheckAssignment: on '{}', no gameplay screens to hide", GetName());
    // Shown after HideAll, so the canvas ends up visible even if it was among the screens just
    // hidden.
    if (engine::GameObject* screen = canvas.Get())
        screen->SetActive(true);
    SetQuestion();
}

// Gives null for an index outside the list, including index 0 of an empty one. The pointer refers
// into assignmentQuestions, so it must not be kept across changes to that vector.
const CheckAssignment::AssignmentQuestion* CheckAssignment::Current() const {
    if (_currentQuestionIndex < 0 || size_t(_currentQuestionIndex) >= assignmentQuestions.size())
        return nullptr;
    return &assignmentQuestions[size_t(_currentQuestionIndex)];
}

// Ordinal and case-sensitive: "Paris" is not "paris", nor "Paris ".
bool CheckAssignment::Matches() const {
    const AssignmentQuestion* q = Current();
    return q && q->notesAnswer == q->assignmentAnswer;
}

void CheckAssignment::SetQuestion() {
    const AssignmentQuestion* q = Current();
    if (!q) {
        engine::Log::Error("CheckAssignment: '{}' has no question {}", GetName(), _currentQuestionIndex);
        // With no question to judge, the button stays off so that no check can be started.
        MakeButtonInteractable(false);
        return;
    }
    SetQuestionText();
    if (engine::Text* notes = notesAnswerText.Get())
        notes->SetText(q->notesAnswer);
    if (engine::Text* written = assignmentAnswerText.Get())
        written->SetText(q->assignmentAnswer);
    SetQuestionNoText();
    MakeButtonInteractable(true);
}

// Dereferences Current() without a test, so call it only once the index is known to be valid, as
// SetQuestion does. Empty references in the list are skipped.
void CheckAssignment::SetQuestionText() {
    for (auto& text : questionText)
        if (engine::Text* t = text.Get())
            t->SetText(Current()->questionString);
}

void CheckAssignment::SetQuestionNoText() {
    // The index counts from 0 and the label from 1, so index 0 reads "Question: 1".
    const std::string label = "Question: " + std::to_string(_currentQuestionIndex + 1);
    for (auto& text : questionNoText)
        if (engine::Text* t = text.Get())
            t->SetText(label);
}

void CheckAssignment::MakeButtonInteractable(bool flag) {
    if (engine::Button* button = checkButton.Get())
        button->SetInteractable(flag);
}

void CheckAssignment::CheckAnswer() {
    // Disabled at once, since a second tap during the delay would queue another verdict and count
    // the same question twice.
    MakeButtonInteractable(false);
    Invoke(&CheckAssignment::IsAnswerRight, 1.0f);
}

void CheckAssignment::IsAnswerRight() {
    engine::Log::Info("_currentQuestionIndex: {}", _currentQuestionIndex);
    if (!Current())
        return;
    // The flash is started only while this object is active in the scene. The move to the next
    // question is scheduled either way.
    if (GetGameObject()->ActiveInHierarchy())
        StartRoutine(DelayForIndication(Matches() ? "right" : "wrong"));
    // Counted from the verdict, not from the end of the flash, so this delay has to stay longer
    // than the flash.
    Invoke(&CheckAssignment::SetNextQuestion, 2.0f);
}

// An ordinary function that returns the routine made by FlashAnswer, not a coroutine itself. The
// count and the sprite are therefore updated as soon as it is called, before the flash begins, and
// each call with "right" adds one.
engine::Routine CheckAssignment::DelayForIndication(std::string answerStatus) {
    const bool right = answerStatus == "right";
    if (right)
        ++_rightAnswersCount;
    SetRightWrongSprites();
    // Stays empty when there is no mark image, and the panel colour is still passed on.
    engine::Ref<engine::GameObject> mark;
    if (engine::Image* image = rightWrongImage.Get())
        mark = image->GetGameObject();
    return FlashAnswer(indicationPanel, right ? rightIndicationColor : wrongIndicationColor, mark);
}

void CheckAssignment::SetRightWrongSprites() {
    if (engine::Image* mark = rightWrongImage.Get())
        mark->SetSprite(Matches() ? checkSprite : crossSprite);
}

void CheckAssignment::SetNextQuestion() {
    // The size is cast to int before subtracting, so an empty list gives -1 and goes straight to
    // the results instead of wrapping round. With three questions, index 2 meets 2 >= 2 and ends
    // the series.
    if (_currentQuestionIndex >= int(assignmentQuestions.size()) - 1) {
        ShowAssignmentCompletePopup();
        return;
    }
    ++_currentQuestionIndex;
    SetQuestion();
}

void CheckAssignment::ShowAssignmentCompletePopup() {
    GetGameObject()->SetActive(false);
    // Hidden separately, because the button need not be a child of this object.
    if (engine::Button* button = checkButton.Get())
        button->GetGameObject()->SetActive(false);
    ShowResultsPanel(rightAnswersCountText, _rightAnswersCount, "CheckAssignment", GetName());
}

void CheckAssignment::AssignmentQuestion::Reflect(engine::TypeBuilder<AssignmentQuestion>& t) {
    t.Field("questionString", &AssignmentQuestion::questionString)
        .Field("notesAnswer", &AssignmentQuestion::notesAnswer)
        .Field("assignmentAnswer", &AssignmentQuestion::assignmentAnswer);
}

void CheckAssignment::Reflect(engine::TypeBuilder<CheckAssignment>& t) {
    t.Field("canvas", &CheckAssignment::canvas)
        .Field("checkButton", &CheckAssignment::checkButton)
        .Field("indicationPanel", &CheckAssignment::indicationPanel)
        .Field("rightIndicationColor", &CheckAssignment::rightIndicationColor)
        .Field("wrongIndicationColor", &CheckAssignment::wrongIndicationColor)
        .Field("rightWrongImage", &CheckAssignment::rightWrongImage)
        .Field("checkSprite", &CheckAssignment::checkSprite)
        .Field("crossSprite", &CheckAssignment::crossSprite)
        .Field("questionText", &CheckAssignment::questionText)
        .Field("questionNoText", &CheckAssignment::questionNoText)
        .Field("assignmentAnswerText", &CheckAssignment::assignmentAnswerText)
        .Field("notesAnswerText", &CheckAssignment::notesAnswerText)
        .Field("rightAnswersCountText", &CheckAssignment::rightAnswersCountText)
        .Field("assignmentQuestions", &CheckAssignment::assignmentQuestions)
        .Method("CheckAnswer", &CheckAssignment::CheckAnswer)
        .Method("SetNextQuestion", &CheckAssignment::SetNextQuestion);
}

} // namespace game
