#pragma once
// profile_creator.h: the player's name and avatar, and the marker that slides onto the avatar.
#include <string>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;

// A marker that follows its target's position, easing in and snapping within 0.1 units.
class StickWithItUI : public Component {
public:
    static void describe(TypeBuilder<StickWithItUI>& t);
    void update() override;
    void setTarget(Transform* target);

    Ref<GameObject> target;
};

class ProfileCreator : public Component {
public:
    static void describe(TypeBuilder<ProfileCreator>& t);
    // Shows the saved avatar and name; opens Panel while no name has been saved.
    void start() override;

    // The avatar's index is its position among its parent's children.
    void saveSelectedImageIndex(Transform* selectedImage);
    int getSelectedImageSavedIndex();
    // picture: the name of a sprite in the asset table.
    void setPlayerAvatarImage(std::string picture);
    void savePlayerName(InputField* text);
    std::string getSavedPlayerName();

    Ref<Image> playerAvatarImage;
    Ref<Image> playerAvatarImageMenu;
    List<Ref<Image>> avatarsList;
    Ref<StickWithItUI> selecter;
    Ref<InputField> playerNameInputField;
    Ref<Text> playerNameTextMenu;
    Ref<GameObject> Panel;

private:
    void show_avatar(AssetRef picture);
};

}  // namespace cm
