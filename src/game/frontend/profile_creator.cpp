// profile_creator.cpp: first-start panel, avatar by sibling index, name saving and the marker.
#include "frontend/profile_creator.h"

#include <algorithm>
#include <cctype>

#include "engine/fault.h"
#include "engine/reflect.h"
#include "engine/saved_state.h"
#include "engine/world.h"

namespace cm {
namespace {

// Keeps the player's name and chosen avatar in the world's store and mirrors both onto the profile
// panel and the menu. The avatar is stored as one number, used both as a picture's place among its
// parent's children and as an index into avatarsList, so those two orders must agree. On start the
// stored values are read back into the display; the save operations write the store and refresh
// the display at once. The marker is handed a transform and closes in on it frame by frame.
constexpr const char* kName = "player_name";
constexpr const char* kAvatar = "player_avatar_index";
constexpr const char* kPlaceholder = "Enter Your Name...";
constexpr float kSnapDistance = 0.1f;
constexpr float kFollowRate = 20;

// ASCII upper case; bytes of other characters are kept as they are.
std::string upper(std::string s) {
    // The parameter is unsigned because std::toupper accepts only EOF and unsigned char values,
    // while a plain char may be negative.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

void StickWithItUI::update() {
    // Without a target there is nothing to follow.
    GameObject* t = target.get();
    if (!t) return;
    const Vector3 to = t->transform().position();
    const Vector3 at = transform().position();
    // Each frame covers a share of the remaining way: at 60 frames a second, 20 / 60, a third of
    // it. The cap at 1 makes a frame longer than 0.05 s land on the target, not beyond it.
    if (distance(at, to) > kSnapDistance)
        transform().set_position(at + (to - at) * std::min(kFollowRate * world().delta_time(), 1.0f));
    else
        transform().set_position(to);
}

// Null clears the target, and the marker then stays where it is.
void StickWithItUI::setTarget(Transform* t) { target = t ? &t->game_object() : nullptr; }

void StickWithItUI::describe(TypeBuilder<StickWithItUI>& t) {
    t.field("target", &StickWithItUI::target).op("setTarget", &StickWithItUI::setTarget);
}

void ProfileCreator::start() {
    // The index falls back to 0, so avatarsList needs an element even before anything is saved.
    Image& avatar = *avatarsList[getSelectedImageSavedIndex()];
    show_avatar(avatar.sprite);
    selecter->setTarget(&avatar.transform());
    // The key's presence marks a finished first start; savePlayerName writes it even for a guest.
    if (!world().store().has_key(kName)) {
        Panel->set_active(true);
        return;
    }
    const std::string name = getSavedPlayerName();
    playerNameInputField->placeholder = name;
    playerNameTextMenu->set_text(name);
}

void ProfileCreator::show_avatar(AssetRef picture) {
    playerAvatarImage->sprite = picture;
    playerAvatarImageMenu->sprite = picture;
}

void ProfileCreator::saveSelectedImageIndex(Transform* selectedImage) {
    if (!selectedImage)
        config_fault(&world(), "missing reference: ProfileCreator.saveSelectedImageIndex selectedImage");
    const int i = selectedImage->sibling_index();
    world().store().set_int(kAvatar, i);
    show_avatar(avatarsList[i]->sprite);
}

int ProfileCreator::getSelectedImageSavedIndex() { return world().store().get_int(kAvatar, 0); }

void ProfileCreator::setPlayerAvatarImage(std::string picture) {
    ContentSource* content = world().content();
    AssetRef sprite = content ? content->asset(picture) : nullptr;
    if (!sprite || sprite->kind != "sprite")
        config_fault(&world(), "ProfileCreator.setPlayerAvatarImage: no picture '" + picture + "'");
    show_avatar(sprite);
}

void ProfileCreator::savePlayerName(InputField* text) {
    if (!text) config_fault(&world(), "missing reference: ProfileCreator.savePlayerName text");
    const std::string& typed = text->text();
    const std::string& placeholder = playerNameInputField->placeholder;
    std::string name = typed;
    // After a start with a saved name the placeholder is that name, so confirming an empty field
    // keeps it: "Ann" is stored again as "ANN".
    if (typed.empty()) name = placeholder == kPlaceholder ? "Guest" : placeholder;
    world().store().set_string(kName, name);
    playerNameTextMenu->set_text(upper(name));
}

std::string ProfileCreator::getSavedPlayerName() { return upper(world().store().get_string(kName)); }

void ProfileCreator::describe(TypeBuilder<ProfileCreator>& t) {
    t.field("playerAvatarImage", &ProfileCreator::playerAvatarImage)
        .field("playerAvatarImageMenu", &ProfileCreator::playerAvatarImageMenu)
        .field("avatarsList", &ProfileCreator::avatarsList)
        .field("selecter", &ProfileCreator::selecter)
        .field("playerNameInputField", &ProfileCreator::playerNameInputField)
        .field("playerNameTextMenu", &ProfileCreator::playerNameTextMenu)
        .field("Panel", &ProfileCreator::Panel)
        .op("saveSelectedImageIndex", &ProfileCreator::saveSelectedImageIndex)
        .op("getSelectedImageSavedIndex", &ProfileCreator::getSelectedImageSavedIndex)
        .op("setPlayerAvatarImage", &ProfileCreator::setPlayerAvatarImage)
        .op("savePlayerName", &ProfileCreator::savePlayerName)
        .op("getSavedPlayerName", &ProfileCreator::getSavedPlayerName);
}

}  // namespace cm
