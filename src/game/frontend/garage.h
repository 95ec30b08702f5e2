#pragma once
// garage.h: the garage and the car and character choices it leaves behind.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;

class Garage : public Component {
public:
    static void describe(TypeBuilder<Garage>& t);
    // Time scale 1, the cash label and the selected character.
    void start() override;

    void Selectcar(int car);
    void Selectchar(int character);
    void Setcar();
    void Setcharacter();
    void BuyCarPanel();
    void BuyChracterPanel();
    void Buycar();
    void Buycharacter();
    void BuyCarVideo();
    void BuyCharacterVideo();
    void carOnVideoReward();
    void characterOnVideoReward();
    // Hides both notices; runs 2 s after a purchase attempt.
    void delay();
    void SelectInterstitial();
    void ADinterBtn();
    void DisableAllcars();
    void DisableAllcharacters();

    // 0: not enough cash; 1: unlocked.
    List<Ref<GameObject>> InstructionPanel;
    List<Ref<GameObject>> Character;
    List<Ref<GameObject>> car;
    List<Ref<GameObject>> characterselecter;
    List<Ref<GameObject>> carselecter;
    List<int> carPrice;
    List<int> characterprice;
    Ref<GameObject> SelectBtnChar;
    Ref<GameObject> SelectBtnCar;
    Ref<GameObject> BuyCarBtn;
    Ref<GameObject> BuycharacterBtn;
    Ref<GameObject> ChracterPanel;
    Ref<GameObject> CarPanel;
    Ref<Text> GameCoins;
    Ref<Text> CharacterPurchasePrice;
    Ref<Text> CarPurchasePrice;

    // The chosen car and character; live as long as the process, never saved.
    static inline int _carindex = 0;
    static inline int _characterindex = 0;

private:
    // One of the two lists the garage sells from: cars or characters.
    struct Shelf {
        const char* key;
        int& index;
        List<Ref<GameObject>>& models;
        List<Ref<GameObject>>& markers;
        List<int>& prices;
        Ref<GameObject>& buy;
        Ref<GameObject>& select;
        Ref<Text>& price_label;
    };
    Shelf cars();
    Shelf characters();
    bool owned(const Shelf& s);
    void show(const Shelf& s);
    void hide_all(const Shelf& s);
    // True when the item was not owned before: then a notice is shown.
    bool buy(const Shelf& s);
    bool unlock(const Shelf& s);
    void request_video(void (Garage::*reward)());
};

}  // namespace cm
