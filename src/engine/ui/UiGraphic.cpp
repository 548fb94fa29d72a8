/*
 * Gives drawable elements their defaults: the rectangle component is looked up anew per call, and
 * nothing is drawn.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace Engine {

UiRect* UiGraphic::GetUiRect() const {
    return Object().GetComponent<UiRect>();
}

void UiGraphic::AppendDrawItems(UiDrawList&, const FloatRect&, float) const {}

}  // namespace Engine
