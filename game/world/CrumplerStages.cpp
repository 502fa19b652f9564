// The destruction stages of a prop, run at the start of every Deform: payments at the
// damage thresholds, drops and the destroyed-prop record. They belong to the props
// code, which fills in these two members; until it lands a dent pays nothing.
#include "game/world/Crumpler.h"

namespace game {

void Crumpler::FindStageReferences() {}

void Crumpler::GivePlayerMoney() {}

}  // namespace game
