#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serialize/Reflect.h"

namespace game {

class Quiz;

// Sits beside the duster's animator, whose wipe clips end in the events
// "SetQuestion" and "SetNextQuestion", and passes them on to the quiz.
class QuizDuster : public engine::Behaviour {
public:
    engine::Ref<Quiz> quiz;

    void SetQuestion();
    void SetNextQuestion();

    static void Reflect(engine::TypeBuilder<QuizDuster>& t);
};

} // namespace game
