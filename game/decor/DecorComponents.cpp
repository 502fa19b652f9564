#include "game/decor/DecorComponents.h"

#include "game/decor/OffsetTex.h"
#include "game/decor/RotateObject.h"
#include "game/decor/carAddons.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderCodecs.h"
#include "platform/scene/Registry.h"

namespace engine {
// A theme in scene files: { "Mat": 0, "aFront": -1, ... }; slots left out show nothing.
template <>
struct FieldCodec<game::carTheme> {
    static constexpr const char* kName = "carTheme";
    static void read(const FieldValue& j, game::carTheme& out, LoadContext& ctx) {
        if (!j.isObject()) {
            ctx.error(std::string("expected a theme { \"Mat\": index, ... }, got ") + j.kindText());
            return;
        }
        struct Slot {
            const char* key;
            int game::carTheme::*member;
        } slots[] = {{"Mat", &game::carTheme::Mat},         {"aFront", &game::carTheme::aFront},
                     {"aMiddle", &game::carTheme::aMiddle}, {"aBack", &game::carTheme::aBack},
                     {"wheelF", &game::carTheme::wheelF},   {"wheelB", &game::carTheme::wheelB}};
        j.forEachMember([&](const std::string& key, const FieldValue& value) {
            bool known = false;
            for (const auto& s : slots)
                if (key == s.key) {
                    known = true;
                    FieldCodec<int>::read(value, out.*(s.member), ctx);
                }
            if (!known) ctx.error("unknown theme key \"" + key + "\"");
        });
    }
    static FieldData write(const game::carTheme& t) {
        return FieldData(FieldData::Object{{"Mat", t.Mat},
                                           {"aFront", t.aFront},
                                           {"aMiddle", t.aMiddle},
                                           {"aBack", t.aBack},
                                           {"wheelF", t.wheelF},
                                           {"wheelB", t.wheelB}});
    }
};
}  // namespace engine

namespace game {

void registerDecorComponents(engine::ComponentRegistry& r) {
    r.add<RotateObject>("RotateObject")
        .field("X", &RotateObject::X)
        .field("Y", &RotateObject::Y)
        .field("Z", &RotateObject::Z)
        .field("speed", &RotateObject::speed)
        .readonly("xvalue", &RotateObject::getX)
        .readonly("yvalue", &RotateObject::getY)
        .readonly("zvalue", &RotateObject::getZ);
    r.add<rotate>("rotate").field("rotation", &rotate::rotation);
    r.add<SelfDestruct>("SelfDestruct").field("timeToSelfDestruct", &SelfDestruct::timeToSelfDestruct);
    r.add<OffsetTex>("OffsetTex")
        .field("scrollSpeedX", &OffsetTex::scrollSpeedX)
        .field("scrollSpeedY", &OffsetTex::scrollSpeedY)
        .field("rend", &OffsetTex::rend);
    r.add<carAddons>("carAddons")
        .field("RandomizeCarTimer", &carAddons::RandomizeCarTimer)
        .field("changeParticle", &carAddons::changeParticle)
        .field("flashParticle", &carAddons::flashParticle)
        .field("car", &carAddons::car)
        .field("ChassisMaterials", &carAddons::ChassisMaterials)
        .field("AddonFront", &carAddons::AddonFront)
        .field("AddonMiddle", &carAddons::AddonMiddle)
        .field("AddonBack", &carAddons::AddonBack)
        .field("WheelFront", &carAddons::WheelFront)
        .field("WheelBack", &carAddons::WheelBack)
        .field("Theme", &carAddons::Theme)
        .field("useThemes", &carAddons::useThemes)
        .field("jumpThroughThemes", &carAddons::jumpThroughThemes)
        .readonly("time", &carAddons::getTime)
        .readonly("nextTheme", &carAddons::getNextTheme)
        .method("RandomizeCar", &carAddons::RandomizeCar)
        .method("carSet", &carAddons::carSet)
        .method("disableAllObjects", &carAddons::disableAllObjects);
}

}  // namespace game
