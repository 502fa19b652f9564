#include "game/shell/YardProgress.h"

#include "game/world/Arena.h"
#include "game/world/ArenaManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>

namespace game {

std::string YardProgress::yardLine(int index, int count) {
    return "YARD " + std::to_string(std::clamp(index + 1, 1, std::max(count, 1))) + "/" +
           std::to_string(count);
}

std::string YardProgress::gateLine(int index, int count, int standing, bool open) {
    if (index >= count) return "CLEARED";
    if (open) return "GATE OPEN";
    // An arena that starts with few wrecks left opens at its next destruction.
    return std::to_string(std::max(standing - Arena::kGateOpensAt, 1)) + " TO GATE";
}

void YardProgress::onStart() {
    world().forEachObject([this](engine::GameObject& o) {
        if (!manager)
            if (auto* m = o.getComponent<ArenaManager>()) manager = m;
        for (Arena* a : o.getComponents<Arena>()) {
            Hooked h;
            h.arena = a;
            const size_t i = arenas.size();
            h.listener = a->OpenGate.addListener([this, i] {
                if (i < arenas.size()) arenas[i].open = true;
            });
            arenas.push_back(h);
        }
    });
    if (box) box->setActive(static_cast<bool>(manager));
}

void YardProgress::onDestroy() {
    for (auto& h : arenas)
        if (h.arena) h.arena->OpenGate.removeListener(h.listener);
    arenas.clear();
}

void YardProgress::onLateFrame() {
    ArenaManager* m = manager.get();
    if (!m || m->ArenaCount() == 0) {
        if (box && box->activeSelf()) box->setActive(false);
        return;
    }
    const int index = m->CurrentArena();
    const int count = m->ArenaCount();
    const Arena* current =
        index >= 0 && index < count ? m->Arenas()[static_cast<size_t>(index)].get() : nullptr;
    const int standing = current ? current->QtdCars() : 0;
    bool open = false;
    for (const auto& h : arenas)
        if (h.arena.get() == current) open = h.open;
    if (box && !box->activeSelf()) box->setActive(true);
    if (index == shown.index && count == shown.count && standing == shown.standing && open == shown.open)
        return;
    shown = {index, count, standing, open};
    if (yardText) {
        std::string line = yardLine(index, count);
        if (yardText->text != line) yardText->setText(std::move(line));
    }
    if (gateText) {
        std::string line = gateLine(index, count, standing, open);
        if (gateText->text != line) gateText->setText(std::move(line));
        gateText->color = index < count && !open ? closedColor : openColor;
    }
}

}  // namespace game
