#include "framework/core/AliveScope.h"

TAliveScope::TAliveScope(TAliveSlot& slot) noexcept : slot_(slot), outer_(slot.flag_) {
    slot.flag_ = &dead_;
}

TAliveScope::~TAliveScope() {
    if (dead_) {
        if (outer_ != nullptr)
            *outer_ = true;
    } else {
        slot_.flag_ = outer_;
    }
}
