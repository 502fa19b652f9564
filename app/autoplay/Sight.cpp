#include "app/autoplay/Sight.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerArea.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace app::autoplay {

using engine::GameObject;
using engine::Vector3;

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Prop:
            return "wreck";
        case Kind::Station:
            return "fuel station";
        case Kind::Pickup:
            return "pickup";
        case Kind::Shop:
            return "shop";
        case Kind::ArenaZone:
            return "arena zone";
        case Kind::Finish:
            return "finish";
    }
    return "?";
}

// Keeps the order of things. The pointers lead into that vector, so they hold only while this
// Sight lives and its things are not added to or removed.
std::vector<const Seen*> Sight::all(Kind k) const {
    std::vector<const Seen*> out;
    for (const auto& s : things)
        if (s.kind == k) out.push_back(&s);
    return out;
}

std::optional<float> labelNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == '$' || text[i] == ' ')) ++i;
    if (i >= text.size()) return std::nullopt;
    const char* begin = text.c_str() + i;
    char* end = nullptr;
    const float v = std::strtof(begin, &end);
    // Text after the number is ignored, so "$ 45 left" gives 45. When end equals begin, strtof
    // read nothing, as with "$abc". The finite test also turns away "inf", "nan" and values too
    // large for a float, which strtof returns as infinity.
    if (end == begin || !std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {

// The registered name of a component's type, looked up once per type.
const std::string& typeOf(const engine::Component& c) {
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_index t(typeid(c));
    auto it = names.find(t);
    if (it == names.end()) it = names.emplace(t, engine::World::typeName(t)).first;
    // The reference stays good for later callers, since an unordered_map does not move its
    // elements when it rehashes.
    return it->second;
}

bool carries(const GameObject& o, std::string_view type) {
    for (const auto& c : o.components())
        if (c->enabled() && typeOf(*c) == type) return true;
    return false;
}

// Starts at the parent, so the object's own components do not count; kindOf relies on that to tell
// a wreck's root from a part inside it.
bool ancestorCarries(const GameObject& o, std::string_view type) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (carries(*p, type)) return true;
    return false;
}

// Calls fn for the object and each descendant that is active, in hierarchy pre-order.
template <class Fn>
void walkActive(GameObject& o, Fn&& fn) {
    if (!o.activeSelf()) return;
    fn(o);
    for (const auto& ch : o.children()) walkActive(*ch, fn);
}

const engine::Canvas* canvasOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<engine::Canvas>()) return c;
    return nullptr;
}

bool onScreenCanvas(const GameObject& o) {
    const engine::Canvas* c = canvasOf(o);
    return c && c->renderMode == engine::CanvasMode::ScreenSpace;
}

// Bounds of the enabled colliders on the object (and, with 'subtree', on its active
// descendants); solid ones only when 'solidOnly'. False when there are none.
bool colliderBounds(GameObject& o, bool subtree, bool solidOnly, engine::Bounds& out) {
    // The first box replaces out and later ones grow it; growing from the start would mix in
    // whatever out held before. With no box, out is left untouched.
    bool any = false;
    auto add = [&](GameObject& g) {
        for (auto* col : g.getComponents<engine::Collider>()) {
            if (!col->enabled() || (solidOnly && col->isTrigger())) continue;
            const engine::Bounds b = col->bounds();
            if (!any)
                out = b;
            else
                out.encapsulate(b);
            any = true;
        }
    };
    if (subtree)
        walkActive(o, add);
    else
        add(o);
    return any;
}

Seen seen(GameObject& o, Kind k) {
    Seen s;
    s.object = &o;
    s.kind = k;
    s.position = o.transform().position();
    engine::Bounds b;
    const bool prop = k == Kind::Prop;
    // A wreck is measured over its active subtree by solid colliders alone. Other kinds use the
    // object's own colliders first, triggers included, and turn to the subtree only when the
    // object has none enabled. If nothing is found, the object's position and the default sizes
    // remain.
    if (colliderBounds(o, prop, prop, b) || (!prop && colliderBounds(o, true, false, b))) {
        s.position = b.center;
        // Distance from centre to corner on the ground, height left out: extents of 3 and 4 give a
        // radius of 5.
        s.radius = std::sqrt(b.extents.x * b.extents.x + b.extents.z * b.extents.z);
        s.extents = b.extents;
    }
    return s;
}

std::optional<Kind> kindOf(const GameObject& o) {
    // The chequered flag of a level's end.
    if (o.compareTag("Finish")) return Kind::Finish;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        const std::string& t = typeOf(*c);
        if (t == "ImpactAUX") return Kind::Prop;
        if (t == "GasStationScript") return Kind::Station;
        if (t == "GasColletable" || t == "Collectable" || t == "GrowUpItem") return Kind::Pickup;
        if (t == "PopUpBuyArea") return Kind::Shop;
        if (t == "Arena") return Kind::ArenaZone;
    }
    // A deformable wreck without reward settings is still a wreck to a player.
    if (carries(o, "Crumpler") && !ancestorCarries(o, "ImpactAUX") && !ancestorCarries(o, "Crumpler"))
        return Kind::Prop;
    return std::nullopt;
}

std::string labelsUnder(GameObject& o) {
    std::string text;
    walkActive(o, [&](GameObject& g) {
        if (auto* l = g.getComponent<engine::TextLabel>(); l && l->enabled() && !l->text.empty()) {
            if (!text.empty()) text += ' ';
            text += l->text;
        }
    });
    return text;
}

// The HUD's reading of a value: a widget on a screen-space canvas first, else one on
// the car's own display.
template <class Widget>
Widget* hudWidget(engine::World& world, std::string_view name) {
    Widget* onScreen = nullptr;
    Widget* elsewhere = nullptr;
    world.forEachObject([&](GameObject& o) {
        // Once an on-screen widget is found the remaining objects are passed over; elsewhere keeps
        // the first other match, used only if the whole walk finds none on screen.
        if (onScreen || o.name() != name || !o.activeInHierarchy()) return;
        auto* w = o.getComponent<Widget>();
        if (!w || !w->enabled()) return;
        if (onScreenCanvas(o))
            onScreen = w;
        else if (!elsewhere)
            elsewhere = w;
    });
    return onScreen ? onScreen : elsewhere;
}

}  // namespace

Sight look(engine::World& world) {
    Sight s;
    auto& ui = world.system<engine::UiSystem>();
    ui.ensureLayout();
    s.screen = ui.screenSize();

    if (GameObject* car = world.findWithTag("Player")) {
        s.car = car;
        s.carPosition = car->transform().position();
        s.heading = car->transform().forward();
        bool found = false;
        walkActive(*car, [&](GameObject& o) {
            if (!found && &o != car && carries(o, "CarControllerr")) {
                s.heading = o.transform().forward();
                found = true;
            }
        });
    }

    if (auto* money = hudWidget<engine::TextLabel>(world, "MoneyText")) s.money = labelNumber(money->text);
    if (auto* bar = hudWidget<engine::ProgressSlider>(world, "FuelBar"); bar && bar->maxValue() > 0.0f)
        s.fuel = bar->value() / bar->maxValue();

    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy() || o.destroyRequested()) return;
        if (auto k = kindOf(o)) s.things.push_back(seen(o, *k));
        if (auto* b = o.getComponent<engine::Button>(); b && b->enabled() && onScreenCanvas(o)) {
            SeenButton sb;
            if (ui.screenRect(o, sb.rect)) {
                sb.object = &o;
                sb.label = labelsUnder(o);
                sb.interactable = b->interactable();
                const engine::Canvas* c = canvasOf(o);
                sb.canvas = c ? c->gameObject() : nullptr;
                s.buttons.push_back(sb);
            }
        }
        if (auto* l = o.getComponent<engine::TextLabel>();
            l && l->enabled() && l->text.size() > 2 && l->text.compare(0, 2, "+$") == 0 && o.parent() &&
            onScreenCanvas(o) && (s.payments.empty() || s.payments.back().object.get() != o.parent()))
            s.payments.push_back({o.parent(), l->text});
    });

    if (GameObject* stick = world.findWithTag("Joystick")) {
        walkActive(*stick, [&](GameObject& o) {
            engine::LayoutRect r;
            if (!s.stickArea && o.getComponent<engine::PointerArea>() && ui.screenRect(o, r)) s.stickArea = r;
            // The ring is the tallest picture of the stick; it shows only while the stick is held.
            if (&o != stick && o.getComponent<engine::Image>() && ui.screenRect(o, r) &&
                (!s.stickRing || r.height() > s.stickRing->height()))
                s.stickRing = r;
        });
    }
    return s;
}

}  // namespace app::autoplay
