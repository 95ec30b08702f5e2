#pragma once
// garage.h: the garage and the car and character choices it leaves behind.
#include "engine/component.h"

namespace cm {

template <class T> class TypeBuilder;

class Garage : public Component {
public:
    static void describe(TypeBuilder<Garage>& t);
    // The chosen car and character; live as long as the process, never saved.
    static inline int _carindex = 0;
    static inline int _characterindex = 0;
};

}  // namespace cm
