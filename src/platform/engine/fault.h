#pragma once
// fault.h: configuration faults: logged at error level, then the current callback is abandoned.
#include <string>

namespace cm {

class World;

// Thrown only by the engine's checked accessors, caught where the engine calls into game code.
struct ConfigFault {};

// Logs message at error level on world's log and abandons the current callback or sequence step.
[[noreturn]] void config_fault(const World* world, const std::string& message);

}  // namespace cm
