/*
 * Defines the battle's sprites and clips, each set built on the first call and shared by reference
 * from then on. Unit art is generated from the unit table, while the effects, HUD and map art is
 * listed by hand. Clips hold frame names only, so each library has to be used with the collection
 * that defines those names, and a renamed frame must change in both.
 */
#include "content/battle/BattleArt.h"

#include <string>
#include <vector>

#include "battle/UnitEnemyTable.h"

namespace content::battleart {

namespace {

// Three frames of a clip drawn from one stem: stem, stem_2, stem_3.
std::vector<std::string> framesOf(const std::string& stem) { return {stem, stem + "_2", stem + "_3"}; }

}  // namespace

// An imageName of "X" yields X, X_2, X_3 and X_ICE, X_ICE_2, X_ICE_3, plus X_shadow for an air
// unit. The collection is filled inside the initializer, while it can still be changed, and handed
// out only when complete.
const eng::SpriteCollectionRef& units() {
    static const eng::SpriteCollectionRef c = [] {
        auto col = std::make_shared<eng::SpriteCollection>("units");
        for (const levelrecord::UNIT_ENEMY_DATA& u : levelrecord::unitEnemyTable()) {
            // Thirty-two table units make one world unit, and the float divisor keeps fractions: a
            // width of 48 gives 1.5.
            const eng::Vec2 size{u.width / 32.0f, u.height / 32.0f};
            for (const std::string& stem : {u.imageName, u.imageName + "_ICE"})
                for (const std::string& f : framesOf(stem)) col->add({f, size});
            if (u.isAir) col->add({u.imageName + "_shadow", size});
        }
        for (int i = 1; i <= 3; ++i) col->add({"black" + std::to_string(i), {2.0f, 2.0f}});
        for (int i = 1; i <= 4; ++i) col->add({"Soldier_destroy_blood0" + std::to_string(i), {1.5f, 1.5f}});
        // The health bar, scaled by 10 (and by the health left across): a
        // unit wide and a quarter of a unit high, thick enough to read.
        col->add({"bar", {0.1f, 0.025f}});
        return col;
    }();
    return c;
}

// Clips are keyed by UnitName but their frames by imageName, so a lookup with the image name
// misses wherever the two differ.
const eng::AnimationLibraryRef& unitClips() {
    static const eng::AnimationLibraryRef lib = [] {
        auto l = std::make_shared<eng::AnimationLibrary>("units");
        for (const levelrecord::UNIT_ENEMY_DATA& u : levelrecord::unitEnemyTable()) {
            // Such a type has no clip at all, though units() still holds its frames, so it has to
            // be shown as a plain sprite.
            if (!u.isAnimated) continue;
            l->add({u.UnitName, framesOf(u.imageName), 12.0f, eng::ClipWrap::Loop});
            // Air units get no "_ICE" clip, even though their "_ICE" frames exist in units().
            if (!u.isAir) l->add({u.UnitName + "_ICE", framesOf(u.imageName + "_ICE"), 6.0f, eng::ClipWrap::Loop});
        }
        return l;
    }();
    return lib;
}

const eng::SpriteCollectionRef& effects() {
    static const eng::SpriteCollectionRef c = [] {
        auto col = std::make_shared<eng::SpriteCollection>("effects");
        for (const char* name : {"cursor", "cursor2", "cursor3", "cursor4"}) col->add({name, {1.0f, 1.0f}});
        for (const char* stem : {"blood_explosion", "black_explosion"})
            for (int i = 1; i <= 6; ++i) col->add({std::string(stem) + std::to_string(i), {1.5f, 1.5f}});
        // The zero is part of the text, not padding: 1 gives "blood_decal01", but a tenth decal
        // would become "blood_decal010".
        for (int i = 1; i <= 3; ++i) col->add({"blood_decal0" + std::to_string(i), {1.2f, 1.2f}});
        col->add({"smoke", {2.0f, 2.0f}});
        col->add({"explosion", {2.0f, 2.0f}});
        return col;
    }();
    return c;
}

const eng::AnimationLibraryRef& effectClips() {
    static const eng::AnimationLibraryRef lib = [] {
        auto l = std::make_shared<eng::AnimationLibrary>("effects");
        for (const auto& [clip, stem] : {std::pair{"BLOOD_EXPLOSION", "blood_explosion"},
                                         std::pair{"BLACK_EXPLOSION", "black_explosion"}}) {
            std::vector<std::string> frames;
            // Must run over the same numbers as the loop in effects(). Numbering starts at 1 with
            // no underscore, unlike unit frames, whose first frame is the bare stem.
            for (int i = 1; i <= 6; ++i) frames.push_back(std::string(stem) + std::to_string(i));
            l->add({clip, frames, 20.0f, eng::ClipWrap::Once});
        }
        return l;
    }();
    return lib;
}

const eng::SpriteCollectionRef& hud() {
    static const eng::SpriteCollectionRef c = [] {
        auto col = std::make_shared<eng::SpriteCollection>("hud");
        // Bottom-bar buttons: 1.7 by 1.7 on screen at the HUD's size of 10,
        // which the layout scales them by, so that they sit inside the bar
        // (1.8 high, along the screen's bottom edge); their colliders stay
        // 2 by 2.
        constexpr eng::Vec2 kBarButton{0.17f, 0.17f};
        for (const char* name : {"btn_options", "btn_options_i", "btn_pause", "btn_pause_i", "btn_speed",
                                 "btn_speed_i", "btn_wave", "btn_wave_i", "tower_button_lock"})
            col->add({name, kBarButton});
        // Gives two pictures per number, such as "tower1_icon_active" and "tower1_icon_noactive".
        for (int t = 1; t <= 6; ++t)
            for (const char* state : {"_icon_active", "_icon_noactive"})
                col->add({"tower" + std::to_string(t) + state, kBarButton});
        // Settings rows, scaled by the layout: 5 by 2 on screen.
        col->add({"button_down", {0.5f, 0.2f}});
        col->add({"button_up", {0.5f, 0.2f}});
        // Tower-panel buttons, placed unscaled.
        col->add({"panel_button_down", {4.0f, 1.3f}});
        // Matches the 4 by 1.3 collider that buildBattleHud gives these buttons; change both
        // together, or the area that takes presses no longer fits the picture.
        col->add({"panel_button_up", {4.0f, 1.3f}});
        for (const char* name : {"progressbarUpgrade1", "progressbarUpgrade2", "progressbarUpgrade3",
                                 "progressbarUpgrade", "progressbarUpgradeBorder"})
            col->add({name, {3.6f, 0.4f}});
        // The same size as the collider on the panel's background, and 20 is the whole height of
        // the HUD camera's view.
        col->add({"panel_right", {6.8f, 20.0f}});
        col->add({"panel_plate", {5.0f, 3.0f}});
        col->add({"panel_settings", {12.0f, 17.0f}});
        col->add({"bar_down", {1.0f, 1.8f}});  // stretched across the screen by its scale
        // One unit wide, so the horizontal scale is the width itself: buildBattleHud sets 2 *
        // 13.4, which makes 26.8 units.
        col->add({"bar_up", {1.0f, 1.8f}});
        return col;
    }();
    return c;
}

const eng::AnimationLibraryRef& hudClips() {
    static const eng::AnimationLibraryRef lib = [] {
        auto l = std::make_shared<eng::AnimationLibrary>("hud");
        // buildBattleHud sets both of these clips as defaults by name, so renaming one here needs
        // the same change there.
        l->add({"btn_options_blink", {"btn_options", "btn_options_i"}, 2.0f, eng::ClipWrap::Loop});
        l->add({"btn_wave_blink", {"btn_wave", "btn_wave_i"}, 2.0f, eng::ClipWrap::Loop});
        return l;
    }();
    return lib;
}

const eng::SpriteCollectionRef& map() {
    static const eng::SpriteCollectionRef c = [] {
        auto col = std::make_shared<eng::SpriteCollection>("map");
        col->add({"ground", {64.0f, 48.0f}});
        // Equal in size to the ground, so the overlay covers it exactly when both share a position
        // and scale.
        col->add({"grid_overlay", {64.0f, 48.0f}});
        return col;
    }();
    return c;
}

}  // namespace content::battleart
