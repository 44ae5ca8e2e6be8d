#pragma once
// Components that want trigger contacts inherit this beside engine::Component.
namespace engine {

class Collider;

class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    // The first physics step in which `other` overlaps a collider of this object (or of a body
    // this object carries) where one of the two is a trigger.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // Every physics step of the overlap, the first included (after its enter).
    virtual void OnTriggerStay(Collider& /*other*/) {}
    // The first step without the overlap, or the next step after `other` or this side's collider
    // stopped taking part (hidden, disabled). A destroyed `other` sends nothing.
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine
