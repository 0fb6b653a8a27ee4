/*
 * Decides which shop buttons deserve a tap, from the purchases noted by Tapped and the prices and
 * money passed to Wanted. Wanted also records state, so asking about a button can change later
 * answers.
 */
#include "autoplay/ShopRules.h"

namespace kd {

void ShopRules::NewScene() {
    boughtCastle_ = false;
    boughtSword_ = false;
    finishingPrice_ = -1;
    shutShopMoney_ = -1;
}

bool ShopRules::IsLastPurchase(ButtonUse use) const {
    return (use == ButtonUse::BuyCastle && boughtSword_) ||
           (use == ButtonUse::BuySword && boughtCastle_);
}

bool ShopRules::Wanted(ButtonUse use, int money, int price) {
    switch (use) {
        case ButtonUse::BuyCastle:
        case ButtonUse::BuySword:
            if (IsLastPurchase(use)) {
                // Kept even when the answer is no, because Saving then also holds OpenShop back
                // until the money suffices.
                finishingPrice_ = price;
                return !Saving(money);
            }
            return true;
        case ButtonUse::OpenShop:
            return !Saving(money) && money != shutShopMoney_;
        case ButtonUse::CloseShop:
            shutShopMoney_ = money;
            return true;
        default:
            return true;
    }
}

void ShopRules::Tapped(ButtonUse use) {
    boughtCastle_ = boughtCastle_ || use == ButtonUse::BuyCastle;
    boughtSword_ = boughtSword_ || use == ButtonUse::BuySword;
}

bool ShopRules::Saving(int money) const {
    // A price of 100 with a reserve of 60 means saving up to 159 and buying from 160. An unknown
    // price or money, below zero, never counts as saving.
    return finishingPrice_ >= 0 && money >= 0 && money < finishingPrice_ + finishingReserve_;
}

}  // namespace kd
