#include "game/decor/carAddons.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace game {

namespace {
constexpr const char* kName = "carAddons";
}

void carAddons::onFrame() {
    if (!useThemes) {
        time -= world().time().deltaTime();
        // The countdown starts at 0, so the first frame with a non-zero delta changes the car at
        // once; later changes wait RandomizeCarTimer.
        if (time < 0.0f) {
            RandomizeCar();
            time = RandomizeCarTimer;  // the overshoot is dropped
        }
        return;
    }
    if (jumpThroughThemes) {
        time -= world().time().deltaTime();
        if (time < 0.0f) {
            stepTheme();
            time = RandomizeCarTimer;
        }
        return;
    }
    if (world().system<engine::Input>().keyWentDown("A")) stepTheme();
}

void carAddons::stepTheme() {
    if (Theme.empty()) {
        engine::log::configFault(gameObject()->path(), kName, "no themes to step through");
        return;
    }
    // Advances before showing: with three themes the order is 1, 2, 0, then 1 again.
    nextTheme += 1;
    if (nextTheme >= static_cast<int>(Theme.size())) nextTheme = 0;
    carSet(Theme[static_cast<size_t>(nextTheme)]);
}

void carAddons::showPiece(const engine::Ref<engine::GameObject>& piece, bool show) {
    // Empty entries are skipped silently, so a list may contain gaps. A piece without a renderer
    // is logged instead.
    if (!piece) return;
    auto* r = piece->getComponent<engine::MeshRenderer>();
    if (!r) {
        engine::log::configFault(piece->path(), kName, "a cosmetic piece has no MeshRenderer");
        return;
    }
    r->setEnabled(show);
}

void carAddons::disableAllObjects() {
    for (auto* list : {&AddonFront, &AddonMiddle, &AddonBack, &WheelFront, &WheelBack})
        for (const auto& p : *list) showPiece(p, false);
}

void carAddons::setChassis(int index) {
    if (index < 0 || index >= static_cast<int>(ChassisMaterials.size())) {
        engine::log::configFault(gameObject()->path(), kName,
                                 "chassis material index outside ChassisMaterials");
        return;
    }
    auto* r = car ? car->getComponent<engine::MeshRenderer>() : nullptr;
    if (!r) {
        engine::log::configFault(gameObject()->path(), kName, "car has no MeshRenderer");
        return;
    }
    r->setSharedMaterial(ChassisMaterials[static_cast<size_t>(index)]);
}

void carAddons::burst() {
    if (changeParticle) changeParticle->emit(30);
    if (flashParticle) flashParticle->emit(2);
}

void carAddons::showFrom(const std::vector<engine::Ref<engine::GameObject>>& list, int index) {
    // A negative index is a deliberate "nothing here", so it is not logged, unlike one past the
    // end.
    if (index < 0) return;
    if (index >= static_cast<int>(list.size())) {
        engine::log::configFault(gameObject()->path(), kName, "a theme slot index lies outside its list");
        return;
    }
    showPiece(list[static_cast<size_t>(index)], true);
}

void carAddons::carSet(carTheme Set) {
    setChassis(Set.Mat);
    // Must come before the showFrom calls, or it would hide the pieces just chosen. It also clears
    // slots the new theme leaves at -1.
    disableAllObjects();
    burst();
    showFrom(AddonFront, Set.aFront);
    showFrom(AddonMiddle, Set.aMiddle);
    showFrom(AddonBack, Set.aBack);
    showFrom(WheelFront, Set.wheelF);
    showFrom(WheelBack, Set.wheelB);
}

void carAddons::RandomizeCar() {
    auto& rnd = world().random();
    if (!ChassisMaterials.empty())
        setChassis(rnd.rangeInclusive(0, static_cast<int>(ChassisMaterials.size()) - 1));
    else
        engine::log::configFault(gameObject()->path(), kName, "ChassisMaterials is empty");
    disableAllObjects();
    burst();
    // Every non-empty slot always gets a piece.
    for (auto* list : {&AddonFront, &AddonMiddle, &AddonBack, &WheelFront, &WheelBack})
        if (!list->empty())
            showPiece((*list)[static_cast<size_t>(rnd.rangeInclusive(0, static_cast<int>(list->size()) - 1))],
                      true);
}

}  // namespace game
