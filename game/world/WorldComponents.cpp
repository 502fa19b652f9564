#include "game/world/WorldComponents.h"

#include "game/world/Arena.h"
#include "game/world/ArenaManager.h"
#include "game/world/BallDestroy.h"
#include "game/world/Collectable.h"
#include "game/world/CollectableSpawner.h"
#include "game/world/Crumpler.h"
#include "game/world/CrushedShape.h"
#include "game/world/FallRespawn.h"
#include "game/world/GrindFeel.h"
#include "game/world/GroundBuyArea.h"
#include "game/world/ImpactAUX.h"
#include "game/world/LoadCars.h"
#include "game/world/MeshDeformer.h"
#include "game/world/Seesaw.h"
#include "game/world/TriggerFeel.h"
#include "game/world/WheelDestroy.h"
#include "platform/feedback/FeedbackRegistration.h"
#include "platform/mesh/MeshCodec.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/scene/FieldRange.h"
#include "platform/scene/Registry.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

// Execution orders of the scene start that the restore relies on (lower runs first; the
// scene load runs on create + on activate per component in this order, then every on start
// in the same order):
//   LoadCars      -100  on create switches off recorded props before any prop or arena is
//                       created, so Arena's on activate counts only standing props and the
//                       recorded props' own components never run;
//   Status_Player  -50  (player family) on start sets the working stats;
//   ArenaManager   -10  on start selects the arena and calls the shop's LoadGame after the
//                       stats are set and before the shop's own on start (order 0) hides its
//                       screen;
//   Arena, ImpactAUX  0.
// tests/game/arenas/StartOrderTest.cpp fails when this order breaks.
void registerWorldComponents(engine::ComponentRegistry& r) {
    r.add<MeshDeformer>("MeshDeformer")
        .field("meshes", &MeshDeformer::meshes)
        .field("colliders", &MeshDeformer::colliders)
        .field("dmgImpact", &MeshDeformer::dmgImpact)
        .field("deformationArea", &MeshDeformer::deformationArea)
        .field("maxDistortion", &MeshDeformer::maxDistortion)
        .readonly("impactSum", &MeshDeformer::ImpactSum)
        .readonly("impactCD", &MeshDeformer::ImpactCD)
        .readonly("impactSumPosition", &MeshDeformer::ImpactSumPosition)
        .readonly("impactSumVelocity", &MeshDeformer::ImpactSumVelocity);
    r.add<CarBodyRelay>("CarBodyRelay");

    r.add<GroundBuyArea>("GroundBuyArea")
        .field("onBuyFeel", &GroundBuyArea::onBuyFeel)
        .field("onEachPayFeel", &GroundBuyArea::onEachPayFeel)
        .field("myPrice", &GroundBuyArea::myPrice)
        .field("myProgressbar", &GroundBuyArea::myProgressbar)
        .field("pointPrefab", &GroundBuyArea::pointPrefab)
        .field("price", &GroundBuyArea::price)
        .field("currentprice", &GroundBuyArea::currentprice)
        .field("timetostart", &GroundBuyArea::timetostart)
        .field("timetothrow", &GroundBuyArea::timetothrow)
        .field("timerstarts", &GroundBuyArea::timerstarts)
        .field("timerthrow", &GroundBuyArea::timerthrow);

    r.add<LoadCars>("LoadCars")
        .order(-100)  // before everything that counts or builds props (see above)
        .field("carsLv1", &LoadCars::carsLv1)
        .field("carsLv2", &LoadCars::carsLv2)
        .field("carsLv3", &LoadCars::carsLv3)
        .field("carsLv4", &LoadCars::carsLv4)
        .field("carsLv5", &LoadCars::carsLv5)
        .field("carsLv6", &LoadCars::carsLv6)
        .readonly("deactivated", &LoadCars::Deactivated);

    r.add<ArenaManager>("ArenaManager")
        .order(-10)  // after Status_Player's on start, before the shop's (see above)
        .field("shop", &ArenaManager::shop)
        .field("paths", &ArenaManager::paths)
        .property("shopPos", &ArenaManager::ShopPos, &ArenaManager::setShopPos)
        .alias("ShopPos")
        .readonly("currentArena", &ArenaManager::CurrentArena)
        .readonly("arenaCount", &ArenaManager::ArenaCount)
        .readonly("checkpoint", &ArenaManager::CheckpointObject)
        .method("LoadArena", &ArenaManager::LoadArena);

    r.add<Arena>("Arena")
        .field("OpenGate", &Arena::OpenGate)
        .field("CloseGate", &Arena::CloseGate)
        .field("inicialChanceGas", &Arena::inicialChanceGas)
        .field("inicialChanceGrowUp", &Arena::inicialChanceGrowUp)
        .readonly("qtdCars", &Arena::QtdCars)
        .readonly("runOnce", &Arena::RunOnce)
        .method("VerifyCar", &Arena::VerifyCar)
        .method("StartreloadChanceGas", &Arena::StartreloadChanceGas)
        .method("StartreloadChanceGrowUp", &Arena::StartreloadChanceGrowUp);

    r.add<ImpactAUX>("ImpactAUX")
        // The money and the hooks answer to their property names too.
        .field("moneyToGive", &ImpactAUX::moneyToGive)
        .alias("MoneyToGive")
        .field("onInicialDestroy", &ImpactAUX::onInicialDestroy)
        .alias("OnInicialDestroy")
        .field("onHalfDestroy", &ImpactAUX::onHalfDestroy)
        .alias("OnHalfDestroy")
        .field("onFullDestroy", &ImpactAUX::onFullDestroy)
        .alias("OnFullDestroy")
        .field("OnGasItem", &ImpactAUX::OnGasItem)
        .field("OnGrowUpItem", &ImpactAUX::OnGrowUpItem)
        .readonly("arena", &ImpactAUX::ArenaRef)
        .method("DropGasolineItem", &ImpactAUX::DropGasolineItem)
        .method("DropGrowUpItem", &ImpactAUX::DropGrowUpItem);

    r.add<Crumpler>("Crumpler")
        .field("Hardness", &Crumpler::Hardness)
        .field("MaxDeformationRadius", &Crumpler::MaxDeformationRadius)
        .field("MaxVertexMov", &Crumpler::MaxVertexMov)
        .field("MaxVertexStep", &Crumpler::MaxVertexStep)
        .field("RandomFactorDeformation", &Crumpler::RandomFactorDeformation)
        .field("DeformationsScale", &Crumpler::DeformationsScale)
        .field("DeformMeshCollider", &Crumpler::DeformMeshCollider)
        .field("LimitDeformationToMeshBounds", &Crumpler::LimitDeformationToMeshBounds)
        .field("KeepFacesOriented", &Crumpler::KeepFacesOriented)
        .field("RecalculateNormals", &Crumpler::RecalculateNormals)
        .field("OverrideMaster", &Crumpler::OverrideMaster)
        .field("meshFilter", &Crumpler::meshFilter)
        .readonly("StructuralDamage", &Crumpler::StructuralDamage)
        .readonly("AverageStructuralDamage", &Crumpler::AverageStructuralDamage)
        .readonly("index", &Crumpler::Index)
        .readonly("cachedStructuralDamage", &Crumpler::CachedStructuralDamage)
        .readonly("applyingChanges", &Crumpler::ApplyingChanges)
        .method("GivePlayerMoney", &Crumpler::GivePlayerMoney);

    r.add<CrushedShape>("CrushedShape")
        .field("stageHeights", &CrushedShape::stageHeights)
        .field("settleTime", &CrushedShape::settleTime)
        .field("strayShare", &CrushedShape::strayShare)
        .readonly("targetHeight", &CrushedShape::TargetHeight)
        .method("Crush", &CrushedShape::Crush);

    r.add<GrindFeel>("GrindFeel")
        .field("sparksWhileGrinding", &GrindFeel::sparksWhileGrinding, engine::inRange(0.0f, 1000.0f))
        .field("sparksPerForce", &GrindFeel::sparksPerForce, engine::inRange(0.0f, 1000.0f))
        .field("maxSparks", &GrindFeel::maxSparks, engine::inRange(0.0f, 1000.0f))
        .field("throwAway", &GrindFeel::throwAway)
        .field("throwUp", &GrindFeel::throwUp)
        .field("shakeWhileGrinding", &GrindFeel::shakeWhileGrinding, engine::inRange(0.0f, 1.0f))
        .field("shakePerForce", &GrindFeel::shakePerForce, engine::inRange(0.0f, 1.0f))
        .field("maxShake", &GrindFeel::maxShake, engine::inRange(0.0f, 1.0f))
        .field("shakeFrequency", &GrindFeel::shakeFrequency)
        .readonly("shake", &GrindFeel::shake)
        .readonly("grindingWheels", &GrindFeel::grindingWheels);

    r.add<WheelDestroy>("WheelDestroy")
        .field("Onhit", &WheelDestroy::Onhit)
        .field("OnHitExit", &WheelDestroy::OnHitExit)
        .property("destructionForce", &WheelDestroy::DestructionForce, &WheelDestroy::setDestructionForce)
        .alias("DestructionForce")
        .readonly("isCol", &WheelDestroy::IsCol)
        .readonly("timerCol", &WheelDestroy::TimerCol)
        .readonly("grinding", &WheelDestroy::grinding)
        .readonly("grindStrength", &WheelDestroy::grindStrength);

    r.add<BallDestroy>("BallDestroy")
        .field("OnPlayerTouch", &BallDestroy::OnPlayerTouch)
        .field("OnCarTouch", &BallDestroy::OnCarTouch)
        .field("OnPlayerExitTouch", &BallDestroy::OnPlayerExitTouch)
        .field("destructionForce", &BallDestroy::destructionForce);

    r.add<DropSpawner>("DropSpawner")
        .field("item", &DropSpawner::item)
        .field("offset", &DropSpawner::offset)
        .readonly("spawned", &DropSpawner::Spawned)
        .method("Spawn", &DropSpawner::Spawn)
        .method("Emit", &DropSpawner::Emit);

    r.add<Collectable>("Collectable")
        .field("onCollectedFeel", &Collectable::onCollectedFeel)
        .field("value", &Collectable::value)
        .field("speed", &Collectable::speed)
        .field("offSet", &Collectable::offSet)
        .field("myCollider", &Collectable::myCollider)
        .field("timeBeforeSelfDestruct", &Collectable::timeBeforeSelfDestruct)
        .field("tofollow", &Collectable::tofollow)
        .readonly("t", &Collectable::T);
    r.add<CollectableSpawner>("CollectableSpawner")
        .field("toSpawn", &CollectableSpawner::toSpawn)
        .field("timeToRespawn", &CollectableSpawner::timeToRespawn)
        .readonly("timer", &CollectableSpawner::Timer)
        .method("spawnItem", &CollectableSpawner::spawnItem);
    r.add<FallRespawn>("FallRespawn")
        .field("fallHeight", &FallRespawn::fallHeight)
        .field("respawnDelay", &FallRespawn::respawnDelay)
        .field("ground", &FallRespawn::ground)
        .field("groundProbe", &FallRespawn::groundProbe)
        .field("useSpawnPoint", &FallRespawn::useSpawnPoint)
        .field("onRespawn", &FallRespawn::onRespawn)
        .readonly("fallen", &FallRespawn::Fallen)
        .readonly("respawns", &FallRespawn::Respawns)
        .method("Respawn", &FallRespawn::Respawn);

    r.add<TriggerFeel>("TriggerFeel")
        .field("Feel", &TriggerFeel::Feel)
        .field("isMoney", &TriggerFeel::isMoney)
        .field("qMoney", &TriggerFeel::qMoney);
    r.add<Seesaw>("Seesaw").field("Onhitground", &Seesaw::Onhitground);
}

}  // namespace game
