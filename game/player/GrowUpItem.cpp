#include "game/player/GrowUpItem.h"

#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace game {

void GrowUpItem::onStart() {
    OnAwake.invoke();
}

void GrowUpItem::onZoneEnter(engine::Collider& other) {
    // Only the car's root object counts (its wheels and body parts carry no stat sheet).
    Status_Player* stat = other.gameObject()->getComponent<Status_Player>();
    if (!stat) return;
    Player_Basics* basics = other.gameObject()->getComponent<Player_Basics>();
    if (!basics) {
        engine::log::configFault(other.gameObject()->path(), "GrowUpItem", "no Player_Basics on the car");
        return;
    }
    basics->ConsumeGrowUpItem();
    OnCollect.invoke();
    stat->OngrowUpCollect.invoke();
}

}  // namespace game
