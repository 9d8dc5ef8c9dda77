#pragma once
// What the battle's rewarded advert needs of the battle it pays into.
//
// The advert component lives with the player data, below the battle, so it
// cannot name the battle controller. The controller implements this small
// interface instead, and the advert finds it on the object tagged "Engine".

#include "platform/runtime.h"

class RewardedAdvertHost {
public:
    // The battle's HUD layout is in place, so the reward buttons can appear.
    virtual bool advertHudReady() const = 0;
    // Lays the HUD out again: the settings panel shows the reward buttons
    // only while an advert counts as loaded.
    virtual void advertUpdateHud() = 0;
    // The rewards: money added (AddMoneyCount) and health taken away
    // (SubHealth; a negative amount heals while health is above 0).
    virtual void advertAddMoney(int amount) = 0;
    virtual void advertSubHealth(int damage) = 0;

    // The host among the components of `node`, or null.
    static RewardedAdvertHost* on(const eng::Node& node) {
        for (const auto& c : node.components())
            if (auto* host = dynamic_cast<RewardedAdvertHost*>(c.get())) return host;
        return nullptr;
    }

protected:
    ~RewardedAdvertHost() = default;
};
