#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/serialize/Reflect.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

// Checking a classmate's assignment against the notes: each question shows
// both answers; the check button asks for the verdict, which the authored
// answers decide (exactly equal or not) a second later, with the flash and
// one mark for a second; the next question follows a second after that.
// It takes the whole screen: the gameplay screens are hidden when it starts.
class CheckAssignment : public engine::Behaviour {
public:
    struct AssignmentQuestion {
        std::string questionString;
        std::string notesAnswer;
        std::string assignmentAnswer;
        static void Reflect(engine::TypeBuilder<AssignmentQuestion>& t);
    };

    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Button> checkButton;
    engine::Ref<engine::Image> indicationPanel;
    engine::Color rightIndicationColor{0.2f, 0.8f, 0.3f, 0.5f};
    engine::Color wrongIndicationColor{0.9f, 0.2f, 0.2f, 0.5f};
    engine::Ref<engine::Image> rightWrongImage;
    std::string checkSprite, crossSprite;
    std::vector<engine::Ref<engine::Text>> questionText;
    std::vector<engine::Ref<engine::Text>> questionNoText; // two
    engine::Ref<engine::Text> assignmentAnswerText;
    engine::Ref<engine::Text> notesAnswerText;
    engine::Ref<engine::Text> rightAnswersCountText; // its parent is the results panel
    std::vector<AssignmentQuestion> assignmentQuestions;

    void Start() override;

    // The check button's action.
    void CheckAnswer();
    void SetNextQuestion();

    int CurrentQuestionIndex() const { return _currentQuestionIndex; }
    int RightAnswersCount() const { return _rightAnswersCount; }

    static void Reflect(engine::TypeBuilder<CheckAssignment>& t);

private:
    void Initialize();
    void SetQuestion();
    void SetQuestionText();
    void SetQuestionNoText();
    void MakeButtonInteractable(bool flag);
    void IsAnswerRight();
    engine::Routine DelayForIndication(std::string answerStatus);
    void ShowAssignmentCompletePopup();
    void SetRightWrongSprites();
    const AssignmentQuestion* Current() const;
    bool Matches() const;

    int _currentQuestionIndex = 0;
    int _rightAnswersCount = 0;
};

} // namespace game
