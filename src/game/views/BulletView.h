#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Project {

class BulletElementView;

// The bullet counter: one element per bullet, in display order.
class BulletView : public Engine::Component {
public:
    void AddBulletElementView(BulletElementView* element);
    std::size_t BulletElementCount() const { return _bulletElementViews.size(); }
    BulletElementView* BulletElement(std::size_t index) const {
        return _bulletElementViews.at(index).Get();
    }

    // Shows every slot, the first `bulletNumber` of them loaded (none for a negative count, all
    // for a count at or above the number of slots).
    void Show(int bulletNumber);
    void Hide();
    // The reload, `progress` from 0 (just started) to 1 (done): the slots refill one after
    // another from the first.
    void ShowReloadProgress(float progress);

private:
    std::vector<Engine::Handle<BulletElementView>> _bulletElementViews;
};

}  // namespace Project
