/*
 * Maps each registered type to its table, filled by Add and looked up by Find.
 */
#include "engine/serialize/EnumNames.h"

#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<std::type_index, EnumNames::Table>& Tables() {
    // Built on first use, so Add works even during static initialisation.
    static std::unordered_map<std::type_index, EnumNames::Table> tables;
    return tables;
}
} // namespace

void EnumNames::Add(std::type_index type, Table table) {
    // A second Add replaces the table in place; pointers from Find stay valid.
    Tables()[type] = std::move(table);
}

const EnumNames::Table* EnumNames::Find(std::type_index type) {
    auto it = Tables().find(type);
    return it == Tables().end() ? nullptr : &it->second;
}

} // namespace engine
