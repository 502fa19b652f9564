// What the autoplay driver sees of the running game, gathered afresh each frame from
// what a player has in view: the car, the scene's objects by kind and place (wrecks,
// fuel stations, pickups, the shop zone, arena zones, a level's finish), the HUD's money
// and fuel, the "+$N" payment popups, and the buttons on screen with their labels. Looking changes nothing in
// the game: kinds are told by the registered names of the components an object carries, and no game
// component's fields are read.
#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/UiTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app::autoplay {

enum class Kind { Prop, Station, Pickup, Shop, ArenaZone, Finish };
const char* kindName(Kind k);

// An object of the scene as a player sees it: where it is and how far it reaches.
struct Seen {
    engine::Ref<engine::GameObject> object;
    Kind kind = Kind::Prop;
    engine::Vector3 position;  // centre of its colliders' bounds (its own position without colliders)
    float radius = 0.5f;       // horizontal half-diagonal of those bounds
    engine::Vector3 extents{0.5f, 0.5f, 0.5f};  // half sizes of those bounds
};

// A button on a screen-space canvas, with the text written on it.
struct SeenButton {
    engine::Ref<engine::GameObject> object;
    engine::LayoutRect rect;  // screen pixels, origin bottom left
    std::string label;        // the texts of the labels on it, joined by spaces
    bool interactable = true;
    const engine::GameObject* canvas = nullptr;
};

// A "+$N" popup on screen: a payment the game shows as a prop pays one of its stages.
struct SeenPayment {
    engine::Ref<engine::GameObject> object;  // the popup (the parent of its labels)
    std::string text;
};

struct Sight {
    engine::Ref<engine::GameObject> car;  // the object tagged "Player"
    engine::Vector3 carPosition;
    engine::Vector3 heading;     // forward of the car's visible model
    std::optional<float> money;  // the HUD's money label
    std::optional<float> fuel;   // the HUD's fuel bar, as a fraction of the tank
    std::vector<Seen> things;    // in hierarchy order
    std::vector<SeenButton> buttons;
    std::vector<SeenPayment> payments;            // one per popup, in hierarchy order
    std::optional<engine::LayoutRect> stickArea;  // where a touch steers
    std::optional<engine::LayoutRect> stickRing;  // the joystick's ring while it is held
    engine::Vector2 screen;

    bool hasCar() const { return car.get() != nullptr; }
    std::vector<const Seen*> all(Kind k) const;
};

Sight look(engine::World& world);

// The number a label shows ("$120", "45", "1.5e+07"), ignoring a leading currency sign.
std::optional<float> labelNumber(const std::string& text);

}  // namespace app::autoplay
