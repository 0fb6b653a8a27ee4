/*
 * Turns the callbacks a component receives into "object:step" strings, so a test can check order
 * across several objects by comparing one vector. Each override goes through Note first; the
 * frame, first-frame and physics overrides then run an optional hook, so whatever a hook journals
 * lands after the step that called it.
 */
#pragma once
// Small behaviours shared by the platform tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace kd::test {

/// Appends "object:step" to a shared journal for every step it takes.
class Recorder final : public Behaviour {
    KD_COMPONENT(Recorder)

public:
    // The pointer is borrowed and used unchecked, so the journal must be non-null and outlive the
    // last callback.
    explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}

    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    void OnFirstFrame() override {
        Note("first");
        if (onFirstFrame) {
            onFirstFrame();
        }
    }
    void OnFrame() override {
        Note("frame");
        if (onFrame) {
            onFrame();
        }
    }
    void OnPhysicsStep() override {
        Note("physics");
        if (onPhysicsStep) {
            onPhysicsStep();
        }
    }
    void OnQuit() override { Note("quit"); }

    std::function<void()> onFirstFrame;
    std::function<void()> onFrame;
    std::function<void()> onPhysicsStep;

private:
    void Note(const char* step) { journal_->push_back(Object().Name() + ":" + step); }
    std::vector<std::string>* journal_;
};

}  // namespace kd::test
