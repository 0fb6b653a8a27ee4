#pragma once
// The built-in player's rules for the shop. The level's last purchase waits until the money
// left after it finishes the level, so that the mask drops at the next coin. A shop closed with
// nothing bought stays shut until the money changes: its button may stay up for a kind already
// at the level's limit. Other buttons are always wanted.

#include "autoplay/ButtonBoard.h"

namespace kd {

class ShopRules {
public:
    /// `finishingReserve`: the money kept after the level's last purchase (more than 50 finishes
    /// the level).
    explicit ShopRules(int finishingReserve) : finishingReserve_(finishingReserve) {}

    /// Forgets the scene's purchases and shop: a new level or a new try.
    void NewScene();
    /// Whether buying `use` now would be the level's last purchase, the other kind being bought
    /// already: then its price counts.
    bool IsLastPurchase(ButtonUse use) const;
    /// Whether a shown button of `use` is worth a tap with `money` shown (-1: not known); `price`
    /// is the price the button shows, read for the last purchase only. Notes that price, and the
    /// money at which the shop is closed.
    bool Wanted(ButtonUse use, int money, int price);
    /// Notes a button tapped: a purchase made.
    void Tapped(ButtonUse use);

private:
    bool Saving(int money) const;

    int finishingReserve_;
    int finishingPrice_ = -1;  // the price of the level's last purchase, once seen
    int shutShopMoney_ = -1;   // the money shown when the shop was last closed unused
    // Purchases tapped in this scene: with both, the next coin drops the mask.
    bool boughtCastle_ = false;
    bool boughtSword_ = false;
};

}  // namespace kd
