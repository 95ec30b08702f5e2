#pragma once
// level_selection.h: the level-selection screen and the chosen level index it leaves behind.
#include "engine/component.h"

namespace cm {

template <class T> class TypeBuilder;

class LevelSelection : public Component {
public:
    static void describe(TypeBuilder<LevelSelection>& t);
    // Current 0-based level index; lives as long as the process, never saved.
    static inline int levelno = 0;
};

}  // namespace cm
