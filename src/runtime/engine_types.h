#pragma once
// engine_types.h: registers the engine's own components (widgets, audio, physics data, ...).
namespace cm {

class Registry;
void register_engine_types(Registry& registry);

}  // namespace cm
