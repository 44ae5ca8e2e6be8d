#pragma once
// Keeps the play screen's driving widgets and the bus's on-screen controls in step (see
// BindDrivingWidgets): the widgets of the control mode show, the wheel's grab area follows
// the Steering rect and its image turns with the wheel.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "packages/vehicle/controls_mobile.h"

namespace scenes {

// Per frame: one UI hit test at the wheel's middle and a rotation write; nothing else.
class DrivingWidgetsBinding : public engine::Component {
public:
    engine::Ref<vehicle::MobileControls> controls;       // the bus's on-screen controls
    engine::Ref<engine::GameObject> leftArrow, rightArrow;  // shown in the touch-buttons mode
    engine::Ref<engine::RectTransform> wheel;            // the Steering image, shown in the wheel mode

protected:
    void OnEnabled() override;
    void OnUpdate() override;
    void OnDisabled() override;

private:
    // Shows the steering widgets of `mode`.
    void ShowFor(vehicle::ControlMode mode);
    // True when a finger on the wheel's middle would land on the wheel (shown, not covered).
    bool WheelReachable() const;

    vehicle::MobileControls::ListenerId listener_ = 0;
};

}  // namespace scenes
