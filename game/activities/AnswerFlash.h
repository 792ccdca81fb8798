#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace game {

// The verdict on a classroom answer: the flash in its colour, with the
// check and cross marks when there are any, for one second.
engine::Routine FlashAnswer(engine::Ref<engine::Image> flash, engine::Color color,
                            engine::Ref<engine::GameObject> marks);

} // namespace game
