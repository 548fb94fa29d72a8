/*
 * Flattens the shared element walk into one draw list, keeping its order because later items cover
 * earlier ones.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiHierarchy.h"

namespace Engine {

UiDrawList CollectUiDrawList(Runtime& runtime) {
    UiDrawList list;
    for (const UiElement& element : UiHierarchy::Elements(runtime)) {
        element.graphic->AppendDrawItems(list, element.screenRect, element.scaleFactor);
    }
    return list;
}

}  // namespace Engine
