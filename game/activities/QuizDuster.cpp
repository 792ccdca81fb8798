/*
 * Passes each wipe event on to the quiz it refers to and keeps no state. With an empty reference,
 * the wipe changes no question and is logged under this object's name.
 */
#include "game/activities/QuizDuster.h"

#include "engine/core/Log.h"
#include "game/activities/Quiz.h"

namespace game {

void QuizDuster::SetQuestion() {
    if (Quiz* q = quiz.Get())
        q->SetQuestion();
    else
        engine::Log::Error("QuizDuster: '{}' wipes for no quiz", GetName());
}

void QuizDuster::SetNextQuestion() {
    if (Quiz* q = quiz.Get())
        q->SetNextQuestion();
    else
        engine::Log::Error("QuizDuster: '{}' wipes for no quiz", GetName());
}

void QuizDuster::Reflect(engine::TypeBuilder<QuizDuster>& t) {
    // The animator's events find these methods by name, so the strings must match the clips.
    t.Field("quiz", &QuizDuster::quiz)
        .Method("SetQuestion", &QuizDuster::SetQuestion)
        .Method("SetNextQuestion", &QuizDuster::SetNextQuestion);
}

} // namespace game
