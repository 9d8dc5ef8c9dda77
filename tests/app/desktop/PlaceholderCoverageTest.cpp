// Every picture the game's scenes can show is one the window knows how to
// draw as what it is: no sprite of any collection a scene uses falls back to
// the plain named tile.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/FlowScenes.h"
#include "content/GameContent.h"
#include "platform/desktop/placeholder_art.h"
#include "platform/drawing.h"
#include "platform/headless.h"
#include "platform/sprites.h"
#include "tests/platform/services_temp_dir.h"

namespace {

TEST(PlaceholderCoverage, EverySpriteOfEveryCollectionInTheScenesHasAPictureOfItsKind) {
    td_test::TempDir dir;
    std::vector<std::string> scenes = {content::kSplashScene, "MenuScene", "LevelScene", "LoadScene", "VornAdsShow"};
    for (int map = 1; map <= 21; ++map) scenes.push_back("GameScene Level " + std::to_string(map));
    std::set<std::string> unknown;
    int built = 0;
    for (const std::string& scene : scenes) {
        eng::HeadlessOptions o;
        o.dataDir = dir.path();
        eng::HeadlessRuntime rt(o);
        content::registerGameContent(rt);
        if (!rt.hasScene(scene)) continue;
        rt.loadSceneNow(scene);
        ++built;
        std::set<const eng::SpriteCollection*> seen;
        for (eng::Renderer* r : rt.service<eng::Drawing>().renderers()) {
            const auto* s = dynamic_cast<const eng::Sprite*>(r);
            if (!s || !s->collection() || !seen.insert(s->collection().get()).second) continue;
            const eng::SpriteCollection& c = *s->collection();
            for (int id = 0; id < c.count(); ++id)
                if (eng::desktop::classify(c.name(), c.nameOf(id)).kind == eng::desktop::ArtKind::Tile)
                    unknown.insert(scene + ": " + c.name() + "/" + c.nameOf(id));
        }
    }
    EXPECT_GE(built, 5);
    for (const std::string& u : unknown) ADD_FAILURE() << "no picture of its kind for " << u;
}

}  // namespace
