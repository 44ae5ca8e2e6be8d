/*
 * Each lifecycle override appends one "label:event" entry to a vector that the caller owns, so
 * several recorders given the same vector leave a single list in the order the callbacks ran
 * across components.
 */
#pragma once
// A component that writes every callback it gets into a shared journal, for lifecycle tests.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    std::string label() const { return label_; }

protected:
    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnStarted() override { Note("started"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnUpdate() override { Note("update"); }
    void OnAfterUpdate() override { Note("after"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }

private:
    void Note(const char* what) { journal_.push_back(label_ + ":" + what); }
    // Held by reference: the journal must outlive the component, up to and including its destroyed
    // callback.
    Journal& journal_;
    std::string label_;
};

}  // namespace test
