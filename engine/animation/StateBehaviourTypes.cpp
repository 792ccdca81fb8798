/*
 * Maps type names to the functions that create and copy state behaviours, in one table shared by
 * Add and Find.
 */
#include "engine/animation/StateBehaviourTypes.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, StateBehaviourType, std::less<>>& Table() {
    static std::map<std::string, StateBehaviourType, std::less<>> table;
    return table;
}

} // namespace

void StateBehaviourTypes::Add(const StateBehaviourType& type) {
    // Registering a name again overwrites its entry in place, so pointers that Find returned stay
    // valid.
    Table()[type.info->name] = type;
}

const StateBehaviourType* StateBehaviourTypes::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

} // namespace engine
