#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/serialize/Reflect.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

class SpawnObject;

// The blackboard sum quiz: each authored question is drawn on the board in
// digit and operator pictures, two buttons offer the right answer and one
// wrong one in random order, the player's character writes the chosen one,
// it is judged and flashed, and the duster wipes the board for the next.
// Wrong answers beyond totalChances end the quiz; either way the results
// panel shows the count of right answers. The duster's "EraseQuestion" and
// "EraseAnswer" states end in SetQuestion and SetNextQuestion.
class Quiz : public engine::Behaviour {
public:
    // A picture by the text it stands for ("7", "+").
    struct Sprites {
        std::string spriteValue;
        std::string sprite; // content path of the picture
        static void Reflect(engine::TypeBuilder<Sprites>& t);
    };
    // A number of at most two digits; a tens digit "0" means none.
    struct Values {
        std::string firstDigit;
        std::string secondDigit;
        static void Reflect(engine::TypeBuilder<Values>& t);
    };
    struct Question {
        Values firstValue, secondValue, answer, wrongAnswer;
        std::string operationValue;
        static void Reflect(engine::TypeBuilder<Question>& t);
    };

    engine::Ref<engine::AudioSource> wrongAnswerAudioSource;
    engine::Ref<engine::Button> answerBtn1, answerBtn2; // both under the answer bar
    engine::Ref<engine::Image> indicationPanel;
    engine::Color rightIndicationColor{0.2f, 0.8f, 0.3f, 0.6f};
    engine::Color wrongIndicationColor{0.9f, 0.2f, 0.2f, 0.6f};
    // Digit places: [0] tens, [1] units.
    std::vector<engine::Ref<engine::Image>> firstValue, secondValue, answerValue;
    engine::Ref<engine::Image> operation;
    engine::Ref<engine::Image> questionsLeft, chancesLeft;
    std::vector<Sprites> numbers;
    std::vector<Sprites> operations;
    std::vector<Question> questions;
    int totalChances = 0;
    engine::Ref<SpawnObject> spawnObject;
    engine::Ref<engine::Text> rightAnswersText; // its parent is the results panel
    engine::Ref<engine::Animator> duster;
    engine::Ref<engine::Animator> girlAnimator;

    void Start() override;

    void SetQuestion();
    void SetNextQuestion();
    void PlayWritingOnBoardAnimation(std::string ans);
    void SetGirlAnimator(engine::Animator* animator);

    int ChancesLeft() const { return _chancesLeftValue; }
    int QuestionsLeft() const { return _questionsLeftValue; }
    int CurrentQuestionIndex() const { return _currentQuestionIndex; }
    int RightAnswersCount() const { return _rightAnswersCount; }

    // The text a number is offered and written as: no leading zero.
    static std::string AnswerText(const Values& value);

    static void Reflect(engine::TypeBuilder<Quiz>& t);

private:
    void Initialize();
    void SetNumberSprite(const std::string& numberValue, engine::Image* slot);
    void SetOperationSprite(const std::string& operationValue, engine::Image* slot);
    void RefreshRemainingValues();
    void ShowAnswerUI();
    void EnableAnswerButtons(bool flag);
    void WriteAnswer();
    void CheckAnswer();
    void EraseAnswer();
    void SetChances();
    void ShowQuizCompletePopup();
    engine::Routine DelayForIndication(engine::Color color);
    bool IsRight(const std::string& written) const;
    void ReportMissingPictures() const;

    int _chancesLeftValue = 0;
    int _questionsLeftValue = 0;
    int _currentQuestionIndex = 0;
    std::string _ansValue;
    int _rightAnswersCount = 0;
};

} // namespace game
