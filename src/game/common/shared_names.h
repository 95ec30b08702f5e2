#pragma once
// shared_names.h: saved-state keys and tags that several screens share.
#include "engine/game_object.h"

namespace cm {

// The player's cash.
inline constexpr const char* kTotalCashKey = "TotalCash";
// Prefix of "level" + index: 1 once that level was completed.
inline constexpr const char* kLevelDonePrefix = "level";

inline bool is_player(const GameObject& o) { return o.compare_tag("Player"); }

}  // namespace cm
