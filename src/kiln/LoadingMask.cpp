/*
 * Each default sequence suspends once and ends when resumed.
 */
#include "kiln/LoadingMask.h"

namespace Kiln {

Engine::Sequence LoadingMask::OnShow() {
    co_await Engine::NextFrame{};
}

Engine::Sequence LoadingMask::OnHide() {
    co_await Engine::NextFrame{};
}

}  // namespace Kiln
