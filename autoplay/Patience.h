#pragma once
// How a person new to the game paces themselves: a throw at most every so often, however still
// the hero stands, and one thing at a time on their mind — a button to tap, a tutorial's text
// to read — acted on only once they have made up their mind about it. Times are real seconds.

namespace kd {

class SceneObject;

class Patience {
public:
    /// `throwIntervalSeconds`: the least time from one throw to the next.
    explicit Patience(float throwIntervalSeconds) : throwInterval_(throwIntervalSeconds) {}

    /// Whether a throw may start at `now`.
    bool MayThrow(double now) const { return now >= nextThrow_; }
    /// Notes a throw made at `now`.
    void Threw(double now) { nextThrow_ = now + throwInterval_; }

    /// Whether `what` is on the mind already.
    bool MindsOn(const SceneObject* what) const { return what != nullptr && what == mindOn_; }
    /// Turns the mind to `what`, to be made up about it at `decideAt`.
    void TurnTo(const SceneObject* what, double decideAt) {
        mindOn_ = what;
        decideAt_ = decideAt;
    }
    /// Whether the mind is made up at `now` about what it is on.
    bool MadeUp(double now) const { return mindOn_ != nullptr && now >= decideAt_; }
    /// Puts what is on the mind out of it.
    void Drop() { mindOn_ = nullptr; }

private:
    float throwInterval_;
    double nextThrow_ = 0.0;
    const SceneObject* mindOn_ = nullptr;
    double decideAt_ = 0.0;
};

}  // namespace kd
