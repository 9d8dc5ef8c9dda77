/*
 * Keeps a road-entry cursor in place: the start caches the camera, the engine and the first point
 * of the road's first lane, and each frame derives position and rotation from them, so the cursor
 * follows camera moves and zoom.
 */
#include "battle/DrawCursorPath.h"

#include "battle/LevelData.h"
#include "battle/gameEngine.h"

void DrawCursorPath::onStart() {
    cameraMain = eng::Camera::main(runtime());
    gEngineObject = runtime().findByTag("Engine");
    if (eng::Node* e = gEngineObject.get()) {
        gEngine = e->getComponent<gameEngine>();
        levelData = e->getComponent<LevelData>();
    }
    if (const gameEngine* engine = gEngine.get()) scalePoints = engine->scalePoints;
    if (const LevelData* record = levelData.get()) {
        if (PathNumber >= 0 && static_cast<std::size_t>(PathNumber) < record->PathMap.size()) {
            const auto& lane = record->PathMap[static_cast<std::size_t>(PathNumber)][0].PointsPath;
            if (!lane.empty()) CoordinateFirst = lane.front();
        }
    }
    if (!sprite) sprite = node().getComponentInChildren<eng::Sprite>(true);
    if (eng::Sprite* s = sprite.get()) s->setSprite(PathNumber == 0 ? "cursor4" : "cursor2");
}

void DrawCursorPath::onFrame() {
    const eng::Camera* cam = cameraMain.get();
    const gameEngine* engine = gEngine.get();
    if (!cam || !engine) return;
    const eng::Vec3 c = cam->node().position();
    const float s = cam->orthographicSize();
    const float a = cam->aspect();
    // The entry is in points, so the camera's world position is scaled up to match: at 32, x 10
    // becomes 320.
    const eng::Vec2 toCamera{c.x * scalePoints - CoordinateFirst.x, c.y * scalePoints - CoordinateFirst.y};
    const float angle = engine->GetAngel(toCamera);
    // Sharing the camera's z keeps the direction flat; a depth difference would shorten u's x and
    // y.
    const eng::Vec3 entry{CoordinateFirst.x / scalePoints, CoordinateFirst.y / scalePoints, c.z};
    const eng::Vec3 u = (entry - c).normalized();
    // With s 10 and a 1.6, an entry due right lands 16 - 2.5 = 13.5 units from the centre.
    node().setPosition({c.x + u.x * (s * a - kInset), c.y + u.y * (s - kInset), kDepth});
    node().setRotation(eng::Quat::fromEulerZ(angle * gameEngine::RAD_TO_DEG));
}
