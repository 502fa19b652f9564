#include "app/InputScript.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/math/IntCast.h"
#include "platform/scene/Content.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/JsonParse.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/Registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace app {

using Json = nlohmann::json;

namespace {

bool readPos(const Json& e, const char* key, engine::Vector2& out) {
    if (!e.contains(key) || !e[key].is_array() || e[key].size() != 2) return false;
    auto x = engine::viewOf(e[key][0]).floatValue(), y = engine::viewOf(e[key][1]).floatValue();
    if (!x || !y) return false;
    out = {*x, *y};
    return true;
}

// A missing key and a value of another type both come back empty, so one empty check in the caller
// covers both.
std::string str(const Json& e, const char* key) {
    return e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : std::string();
}

}  // namespace

bool InputScript::load(const std::string& file, float dt, std::string& error) {
    std::string why;
    auto text = engine::content::readFile(file, &why);
    if (!text) {
        error = file + ": cannot read the input script (" + why + ")";
        return false;
    }
    auto parsed = engine::parseJson(*text, error);
    if (!parsed) {
        error = file + ": " + error;
        return false;
    }
    const Json& doc = *parsed;
    if (!doc.is_array()) {
        error = file + ": expected a list of timed events";
        return false;
    }
    std::vector<ScriptEvent> out;
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        std::string at = file + ": event " + std::to_string(i);
        auto fail = [&](const std::string& what) {
            error = at + ": " + what;
            return false;
        };
        if (!e.is_object()) return fail("expected an object");
        ScriptEvent ev;
        ev.order = i;
        if (e.contains("frame")) {
            if (!e["frame"].is_number_integer() || e["frame"].get<long>() < 1)
                return fail("\"frame\" must be >= 1");
            ev.frame = e["frame"].get<long>();
        } else if (e.contains("time")) {
            if (!e["time"].is_number() || e["time"].get<double>() < 0 ||
                !std::isfinite(e["time"].get<double>()))
                return fail("\"time\" must be a number of seconds >= 0");
            ev.time = e["time"].get<double>();
        } else {
            return fail("needs \"time\" or \"frame\"");
        }
        std::string type = str(e, "type");
        if (type == "pointerDown" || type == "pointerMove" || type == "pointerUp") {
            ev.kind = type == "pointerDown" ? ScriptEvent::Kind::PointerDown
                      : type == "pointerUp" ? ScriptEvent::Kind::PointerUp
                                            : ScriptEvent::Kind::PointerMove;
            auto x = e.contains("x") ? engine::viewOf(e["x"]).floatValue() : std::nullopt;
            auto y = e.contains("y") ? engine::viewOf(e["y"]).floatValue() : std::nullopt;
            if (!x || !y) return fail(type + " needs numbers \"x\" and \"y\"");
            ev.pos = {*x, *y};
            out.push_back(ev);
        } else if (type == "drag") {
            if (!readPos(e, "from", ev.pos) || !readPos(e, "to", ev.to))
                return fail("drag needs \"from\" and \"to\" as [x, y]");
            if (!e.contains("duration") || !e["duration"].is_number() ||
                !(e["duration"].get<double>() >= 0) || e["duration"].get<double>() > kMaxDragSeconds)
                return fail("drag needs a \"duration\" from 0 to " +
                            std::to_string(engine::mathf::clampCast<int>(kMaxDragSeconds)) + " seconds");
            ev.kind = ScriptEvent::Kind::Drag;
            ev.duration = e["duration"].get<double>();
            ev.release = !e.contains("release") || (e["release"].is_boolean() && e["release"].get<bool>());
            ev.steps = std::max<long>(1, engine::mathf::clampCast<long>(std::round(ev.duration / dt)));
            out.push_back(ev);
        } else if (type == "keyDown" || type == "keyUp") {
            ev.kind = type == "keyDown" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
            ev.key = str(e, "key");
            if (ev.key.empty()) return fail(type + " needs a \"key\"");
            out.push_back(ev);
        } else if (type == "stick") {
            ev.kind = ScriptEvent::Kind::Stick;
            auto x = e.contains("x") ? engine::viewOf(e["x"]).floatValue() : std::nullopt;
            auto y = e.contains("y") ? engine::viewOf(e["y"]).floatValue() : std::nullopt;
            if (!x || !y) return fail("stick needs numbers \"x\" and \"y\" (-1..1)");
            ev.pos = {*x, *y};
            out.push_back(ev);
        } else if (type == "hide") {
            ev.kind = ScriptEvent::Kind::Hide;
            out.push_back(ev);
        } else if (type == "click") {
            ev.kind = ScriptEvent::Kind::Click;
            ev.path = str(e, "path");
            if (ev.path.empty()) return fail("click needs an object \"path\"");
            out.push_back(ev);
        } else if (type == "call" || type == "set") {
            ev.kind = type == "call" ? ScriptEvent::Kind::Call : ScriptEvent::Kind::Set;
            ev.path = str(e, "path");
            ev.component = str(e, "component");
            ev.name = str(e, type == "call" ? "method" : "field");
            if (ev.path.empty() || ev.name.empty())
                return fail(type + " needs \"path\" and \"" + (type == "call" ? "method" : "field") + "\"");
            if (!ev.component.empty() && !engine::ComponentRegistry::instance().find(ev.component))
                return fail("unknown component type \"" + ev.component + "\"");
            if (type == "set" && ev.component.empty() && ev.name != "active" && ev.name != "position" &&
                ev.name != "rotation")
                return fail("set without a component can only set \"active\", \"position\" or \"rotation\"");
            const char* valueKey = type == "call" ? "arg" : "value";
            if (e.contains(valueKey)) ev.value = engine::FieldData::copyOf(engine::viewOf(e[valueKey]));
            out.push_back(ev);
        } else {
            return fail("unknown event type \"" + type + "\"");
        }
    }
    // Stable by due time; frame-numbered events are placed at their start time.
    for (auto& ev : out)
        if (ev.frame >= 0) ev.time = (ev.frame - 1) * static_cast<double>(dt);
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    events_ = std::move(out);
    drags_.clear();
    next_ = 0;
    return true;
}

namespace {

void runCall(engine::World& world, const ScriptEvent& ev) {
    engine::GameObject* obj = world.find(ev.path);
    if (!obj) {
        engine::log::warning("input: ", ev.path, ": no such object");
        return;
    }
    auto& reg = engine::ComponentRegistry::instance();
    engine::LoadContext ctx;
    ctx.self = obj;
    ctx.world = &world;
    ctx.file = "input";
    ctx.where = ev.path + "/" + ev.component + "." + ev.name;
    if (ev.kind == ScriptEvent::Kind::Set && ev.component.empty()) {
        if (ev.name == "active") {
            if (ev.value.view().isBool()) obj->setActive(ev.value.view().asBool());
        } else {
            engine::Vector3 v;
            engine::FieldCodec<engine::Vector3>::read(ev.value.view(), v, ctx);
            if (ctx.ok() && ev.name == "rotation")
                obj->transform().setRotation(engine::Quaternion::euler(v.x, v.y, v.z));
            else if (ctx.ok())
                obj->transform().setPosition(v);
        }
    } else {
        for (const auto& c : obj->components()) {
            const engine::ComponentType* t = reg.typeOf(*c);
            if (!t || (!ev.component.empty() && t->name != ev.component)) continue;
            if (ev.kind == ScriptEvent::Kind::Call) {
                const engine::MethodInfo* m = t->method(ev.name);
                if (!m) continue;
                auto fn = m->bind(ev.value.view(), ctx);
                if (ctx.ok()) fn(*c);
            } else {
                const engine::FieldInfo* f = t->field(ev.name);
                if (!f || !f->read) continue;
                f->read(*c, ev.value.view(), ctx);
            }
            for (const auto& e : ctx.errors) engine::log::warning("input: ", e);
            return;
        }
        engine::log::warning("input: ", ev.path, ": no component with ",
                             ev.kind == ScriptEvent::Kind::Call ? "method " : "field ", ev.name);
        return;
    }
    for (const auto& e : ctx.errors) engine::log::warning("input: ", e);
}

}  // namespace

double InputScript::ActiveDrag::nextTime() const {
    if (step > drag.steps) return drag.time + drag.duration;  // the release
    return drag.time + drag.duration * static_cast<double>(step) / static_cast<double>(drag.steps);
}

void InputScript::apply(engine::World& world, long frame, double frameStart) {
    (void)frame;
    // The small margin keeps an event due exactly at the frame start from slipping a frame through
    // rounding. Anything overdue is delivered too, so a long frame catches up in time order.
    const double due = frameStart + 1e-6;
    for (;;) {
        // The earliest due item: the next listed event or a drag's next move, file order on ties.
        ActiveDrag* drag = nullptr;
        // Picks the running drag with the earliest next step; equal times go to the one listed
        // first in the file.
        for (auto& d : drags_)
            if (d.nextTime() <= due &&
                (!drag || d.nextTime() < drag->nextTime() ||
                 (d.nextTime() == drag->nextTime() && d.drag.order < drag->drag.order)))
                drag = &d;
        const ScriptEvent* ev =
            next_ < events_.size() && events_[next_].time <= due ? &events_[next_] : nullptr;
        if (!drag && !ev) break;
        // The drag goes ahead of the listed event when it is earlier, or equally early but listed
        // first. One item is delivered per pass and the choice is then made afresh, since that
        // item may have started or ended a drag.
        if (drag && (!ev || drag->nextTime() < ev->time ||
                     (drag->nextTime() == ev->time && drag->drag.order < ev->order))) {
            const ScriptEvent& d = drag->drag;
            if (drag->step <= d.steps) {
                // Step 1 of 4 from (0, 0) to (100, 0) lands on (25, 0), and step 4 gives f = 1,
                // the end point itself.
                float f = static_cast<float>(drag->step) / static_cast<float>(d.steps);
                deliverPointer(world, ScriptEvent::Kind::PointerMove, d.pos + (d.to - d.pos) * f);
            } else {
                deliverPointer(world, ScriptEvent::Kind::PointerUp, d.to);
            }
            ++drag->step;
            // The index comes from the pointer's distance to the start of the vector. Erasing
            // invalidates both drag and d, so nothing may use them after this.
            if (drag->done()) drags_.erase(drags_.begin() + (drag - drags_.data()));
            continue;
        }
        // Moved on before the event runs, so each listed event is delivered once.
        ++next_;
        run(world, *ev);
    }
}

void InputScript::run(engine::World& world, const ScriptEvent& ev) {
    switch (ev.kind) {
        case ScriptEvent::Kind::PointerDown:
        case ScriptEvent::Kind::PointerMove:
        case ScriptEvent::Kind::PointerUp:
            deliverPointer(world, ev.kind, ev.pos);
            break;
        case ScriptEvent::Kind::KeyDown:
            deliverKey(world, ev.key, true);
            break;
        case ScriptEvent::Kind::KeyUp:
            deliverKey(world, ev.key, false);
            break;
        case ScriptEvent::Kind::Stick:
            world.system<engine::Input>().stickMove(ev.pos);
            break;
        case ScriptEvent::Kind::Hide:
            // What the window does when the page or window goes out of sight.
            world.system<engine::Input>().releaseAll();
            world.system<engine::Input>().windowHidden();
            break;
        case ScriptEvent::Kind::Click:
            deliverClick(world, ev.path);
            break;
        case ScriptEvent::Kind::Call:
        case ScriptEvent::Kind::Set:
            runCall(world, ev);
            break;
        case ScriptEvent::Kind::Drag:
            deliverPointer(world, ScriptEvent::Kind::PointerDown, ev.pos);
            drags_.push_back({ev, 1});
            break;
    }
}

}  // namespace app
