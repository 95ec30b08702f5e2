#pragma once
// level_lock.h: a level button's lock badge, shown while the button is locked, and why it is.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/sequence.h"

namespace cm {

class Button;
class Text;
template <class T> class TypeBuilder;

class LevelLock : public Component {
public:
    static void describe(TypeBuilder<LevelLock>& t);
    // The badge follows the button: the unlocking at the screen's start may come after ours.
    void update() override;
    // A tap on the button: while it is locked, the notice says why for noticeSeconds.
    void Tapped();

    Ref<Button> button;
    Ref<GameObject> badge;
    Ref<GameObject> notice;
    Ref<Text> noticeText;
    std::string reason;
    float noticeSeconds = 2;

private:
    Sequence HideNotice();
    SequenceId hiding_;
};

}  // namespace cm
