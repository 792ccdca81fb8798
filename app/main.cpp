#include "engine/core/Log.h"

int main() {
    engine::Log::Info("schoolday");
    return 0;
}
