#pragma once
// The game-flow object of the main scene: level set-up, the four flags that end a level, the win
// and lose screens, the dropped mask, next level and restart, the money counter, the upgrade
// shop and the settings screen.
//
// Its sides live in five files: GameManager.cpp (fields, what it asks of the hero and the
// castle, level flow, operations), GameManagerSave.cpp (loading and saving the progress),
// GameManagerMoney.cpp (money, promises, the counter), GameManagerShop.cpp (the shop's labels,
// buttons and purchases) and GameManagerSettings.cpp (the settings tab).

#include <string_view>
#include <vector>

#include "gamebase/SaveScript.h"
#include "platform/Behaviour.h"

namespace kd {

class CastleManager;
class HeroMovementController;
class Label;

class GameManager final : public Behaviour {
    KD_COMPONENT(GameManager)

public:
    /// The game manager of the current scene; each new one replaces the last.
    static inline Ref<GameManager> instance;

    /// Money above which a level with both upgrades at their limits is finished.
    static constexpr int kFinishMoney = 50;

    // ---- level flow ------------------------------------------------------------------------

    /// Reloads the active scene by its index; saves nothing.
    void RestartGame();
    /// Saves, advances "LevelIndex" and "LevelValue" (wrapping after the last level) in one
    /// group of store writes, then reloads. When the group does not commit, the record is as
    /// before, the win screen stays and `_saveFailed` says so; going on again tries again.
    void NextGame();
    /// Copies the progress into the record and writes the store; false, with the record put
    /// back as it was, when the writes did not reach the store. Writes nothing before Load has
    /// run in this scene, so a quit during the first frame cannot overwrite stored progress.
    bool Save();
    /// True once Load has run in this scene: the progress held is the stored one.
    bool ProgressLoaded() const { return _loaded; }
    /// Drops the next level's mask near the castle, once per scene.
    void Finished();
    /// Sets `flag` and traces it, the first time only; true when this call set it.
    bool Raise(bool& flag, std::string_view name);
    /// True once the level is won or lost: nothing more is earned, heard or bought behind the
    /// end screen.
    bool LevelOver() const { return Win || Lost; }
    /// Coins collected in this scene, counted at the touch.
    int CoinsCollected() const { return _coinsCollected; }

    // ---- shop and settings -----------------------------------------------------------------

    /// Opens the upgrade tab, which holds the game while it is open.
    void UpgradeOpen();
    void UpgradeClose();
    /// Brings the shop's labels and buttons up to date at once, as the frame does: a purchase
    /// made while the open tab holds the game must not leave a spent buy button shown.
    void UpdateShop();
    /// Pops the upgrade button when a kind not at its limit is affordable.
    void UpgradeButtonOpen();
    /// Pays for a weapon upgrade and advances the weapon price.
    void WPriceUp();
    /// Pays for a castle upgrade and advances the castle price.
    void CPriceUp();
    /// Opens the settings screen, which holds the game while it is open.
    void OpenSetting();
    void CloseSetting();
    void RControlOn();
    void RControlOff();
    /// Adds `amount` (negative to pay) to `money`.
    void AddMoney(int amount, std::string_view reason);
    /// Counts `amount` as on its way: collected by the player, added to `money` later by
    /// ReceivePromised. Saves store `money` with what is on its way, so a quit or the next level
    /// before it arrives loses nothing. Nothing once the level is over.
    void PromiseMoney(int amount);
    /// Adds `amount` of what PromiseMoney announced to `money`, as AddMoney does; nothing once
    /// the level is over, since its end counted what was on its way.
    void ReceivePromised(int amount, std::string_view reason);

    // ---- steps -----------------------------------------------------------------------------

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnQuit() override;
    /// Saves as a quit does: a phone may end the app in the background without a quit.
    void OnApplicationBackground() override;

    void VisitFields(FieldVisitor& v) override;
    void CheckBounds(BoundsCheck& check) const override;

    // Level flow.
    std::vector<ObjectRef> Masks;
    std::vector<int> LevelCLimits;
    std::vector<int> LevelWLimit;
    int currentLevelCLimit = 0;
    int currentLevelWLimit = 0;
    DataRef<SaveScript> SaveGame;
    std::vector<ObjectRef> LevelPrefs;
    ObjectRef _tapNext;
    Ref<HeroMovementController> _hero;
    Ref<CastleManager> _castle;
    ObjectRef coinRef;
    bool MaskDrop = false;
    bool Finish = false;
    bool Win = false;
    bool Lost = false;
    ObjectRef _loseGameTab;
    ObjectRef _saveFailed;  ///< shown on the win screen when going on could not be saved

    // Shop.
    std::vector<int> PricesW;
    int _currentPricesW = 0;
    int _pricesWValue = 0;
    std::vector<int> PricesC;
    int _currentPricesC = 0;
    int _pricesCValue = 0;
    ObjectRef upWButton;
    ObjectRef upCButton;
    ObjectRef upgradeTab;
    ObjectRef upgradeButton;
    int money = 0;
    int currentMoney = 0;
    Ref<Label> _moneyText;
    Ref<Label> _priceWText, _priceWText2;
    Ref<Label> _priceCText, _priceCText2;
    Ref<Label> _lvlWText, _lvlWText2;
    Ref<Label> _lvlCText, _lvlCText2;
    ObjectRef _settingTab;
    ObjectRef _rOnButton;
    ObjectRef _rOffButton;

private:
    // One purchase from a price list: hides the tab, pays the price at `index`, steps `index`
    // and `current` to the next price, traces it and plays the purchase sound.
    void Buy(const std::vector<int>& prices, int& index, int& current, std::string_view kind);
    // The game manager's reach into the hero and the castle, kept beside its fields.
    bool WeaponAtLimit() const;
    bool CastleAtLimit() const;
    void RecordUpgrades();
    void ReverseHeroControls(bool reversed);

    void Load();
    int LevelValue() const;
    void ShowWinAndLoss();
    void EndLevel();
    void ShowUpgradeTab(bool shown);
    void UpdateLabels();
    void EaseMoneyCounter();
    void UpdateShopVisibility();

    ObjectRef _currentLevelPref;
    float x = 0.0f;
    float y = 0.0f;
    bool _loaded = false;    // Load has run in this scene: the progress held is real
    int _promisedMoney = 0;  // collected, still on its way to the counter
    int _coinsCollected = 0;
    bool _ended = false;  // EndLevel has run: the money is final
};

/// Registers GameManager's public operations for buttons ("GameManager.NextGame", ...).
void RegisterGameManagerOperations();

}  // namespace kd
