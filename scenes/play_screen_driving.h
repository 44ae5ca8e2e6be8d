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

class DrivingWidgetsBinding : public engine::Component {
public:
    engine::Ref<vehicle::MobileControls> controls;
    engine::Ref<engine::GameObject> leftArrow, rightArrow;
    engine::Ref<engine::RectTransform> wheel;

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
