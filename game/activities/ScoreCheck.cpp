/*
 * Reads a count back out of a UI text and turns it into a verdict. Judge ends in onPass, in the
 * manager's GameOver, or in a logged error that leaves the level undecided.
 */
#include "game/activities/ScoreCheck.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/GamePlayManager.h"

#include <charconv>

namespace game {

void ScoreCheck::Judge() {
    const engine::Text* text = scoreText.Get();
    int score = 0;
    if (!text) {
        engine::Log::Error("ScoreCheck: '{}' has no score to read", GetName());
        return;
    }
    const std::string& s = text->text;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), score);
    // The whole text has to be one number: "30" is read, while "30 pts" stops at the space and is
    // refused.
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) {
        engine::Log::Error("ScoreCheck: on '{}', the score '{}' is no number", GetName(), s);
        return;
    }
    // Reaching the mark is enough: with a passMark of 3, a 3 passes and a 2 loses.
    if (score >= passMark) {
        onPass.Invoke();
    } else if (GamePlayManager* manager = GamePlayManager::Instance.Get()) {
        manager->GameOver();
    } else {
        engine::Log::Error("ScoreCheck: '{}' has no level to fail", GetName());
    }
}

void ScoreCheck::Reflect(engine::TypeBuilder<ScoreCheck>& t) {
    t.Field("scoreText", &ScoreCheck::scoreText)
        .Field("passMark", &ScoreCheck::passMark)
        .Field("onPass", &ScoreCheck::onPass)
        .Method("Judge", &ScoreCheck::Judge);
}

} // namespace game
