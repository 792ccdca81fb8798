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

// Writing an assignment: each question shows its text and one answer button
// per option; the tapped option is judged a second later, flashed with check
// and cross marks on every option for a second, and the next question comes
// a second after that. After the last one the results panel shows the count.
class Assignment : public engine::Behaviour {
public:
    struct AssignmentQuestion {
        std::string questionString;
        std::vector<std::string> answerOptions; // one character per answer button
        std::string correctAnswer;
        static void Reflect(engine::TypeBuilder<AssignmentQuestion>& t);
    };

    std::vector<engine::Ref<engine::Button>> answerButtons; // under one answer bar
    engine::Ref<engine::Image> indicationPanel;
    engine::Color rightIndicationColor{0.2f, 0.8f, 0.3f, 0.5f};
    engine::Color wrongIndicationColor{0.9f, 0.2f, 0.2f, 0.5f};
    std::vector<engine::Ref<engine::Image>> rightWrongImages; // one mark per option, under one parent
    std::string checkSprite, crossSprite;
    engine::Ref<engine::Text> questionText;
    engine::Ref<engine::Text> questionNoText;
    engine::Ref<engine::Text> rightAnswersText; // its parent is the results panel
    std::vector<AssignmentQuestion> assignmentQuestions;

    void Start() override;

    void SetQuestion();
    void SetNextQuestion();

    int CurrentQuestionIndex() const { return _currentQuestionIndex; }
    int RightAnswersCount() const { return _rightAnswersCount; }

    static void Reflect(engine::TypeBuilder<Assignment>& t);

private:
    void Initialize();
    void SetQuestionText();
    void SetQuestionNoText();
    void ShowAnswerUI();
    void MakeButtonsInteractable(bool flag);
    void EnableAnswerButtons(bool flag);
    void GiveAnswer(std::string c);
    void CheckAnswer();
    engine::Routine DelayForIndication(std::string answerStatus);
    void ShowAssignmentCompletePopup();
    void SetRightWrongSprites();
    const AssignmentQuestion* Current() const;
    engine::GameObject* Marks() const;

    int _currentQuestionIndex = 0;
    std::string _ansValue;
    int _rightAnswersCount = 0;
};

} // namespace game
