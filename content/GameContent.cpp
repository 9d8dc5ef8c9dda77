#include "content/GameContent.h"

namespace content {

void registerGameContent(eng::Runtime& rt) { registerFlowScenes(rt); }

}  // namespace content
