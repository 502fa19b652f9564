// The car model that is switched on, as the upgrade effects see it: the first
// CarControllerr on the player's car (root or below) whose object is active in the
// scene, with its wheels. The tyre upgrades act on its wheels only; a model switched
// on later keeps its own, unchanged wheels.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class CarControllerr;

class ActiveCar {
  public:
    // The active controller below 'player' (null player or none active: an empty handle).
    static ActiveCar of(engine::GameObject* player);

    explicit operator bool() const { return controller_ != nullptr; }
    CarControllerr* controller() const { return controller_; }

    // Adds 'amount' to the destruction force of the WheelDestroy on every meshWheels entry.
    void addDestructionForce(float amount) const;
    // Adds 'amount' to each local-scale component of every meshWheels entry and to the
    // radius of every wheel collider in wheels.
    void growWheels(float amount) const;
    // Invoke entry 'level' of onDamageBuy / onSpeedBuy when the list is not empty (an
    // entry past the end is a scene fault, reported once and skipped).
    void invokeDamageBuy(int level) const;
    void invokeSpeedBuy(int level) const;

    // Destruction force of the WheelDestroy on meshWheels entry i (-1 when none; tests, traces).
    float destructionForce(int i) const;

  private:
    CarControllerr* controller_ = nullptr;
};

}  // namespace game
