// Stands in the way of the system's JSON headers for engine modules that do not
// link the serializer (see cmake/SchooldayEngineModule.cmake).
#error "JSON belongs to engine/serialize: a module that does not link it may not include it"
