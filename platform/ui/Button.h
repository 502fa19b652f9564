// A pressable button. A press that begins on the button and is released over it
// fires onClick once (the release decides, as on touch screens). A button that is
// not interactable ignores presses and shows its disabled look. Looks are colour
// tints on the target graphic (the Image on the same object when none is set).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/math/Color.h"

namespace engine {

class Image;
struct PointerEvent;
class UiSystem;

class Button : public Component {
  public:
    EventHook onClick;
    Ref<Image> targetGraphic;  // optional
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    bool interactable() const { return interactable_; }
    void setInteractable(bool v);
    // Held down by the pointer right now.
    bool pressed() const { return pressed_; }
    // Fires the click as a release would (nothing when not interactable).
    void click();

    void onActivate() override;
    void onDeactivate() override;

  private:
    friend class UiSystem;
    void applyLook();
    Image* graphic() const;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
