#pragma once
// The run trace: one JSON object per line, for tests and outside checks of a headless run.
//
// Every line carries "frame", "real" and "scaled" (the world's clock when it was written) and
// "event", then the event's own fields. Tracing is off unless a file is opened; a closed trace
// costs one branch per call site. Lines are built in a reserved buffer, so tracing allocates
// nothing per event. docs/TRACE.md lists every event and field.
//
//   if (TraceEvent e{"death"}) {
//       e.Field("kind", "soldier").Field("position", position);
//   }

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace kd {

class Trace {
public:
    /// Starts writing to `path` (truncated); false, with Error() saying why, when it cannot be
    /// opened (a FIFO that nothing reads fails at once).
    static bool Open(const std::string& path);
    /// Flushes and stops; false when any line, or the flush, failed to reach the file (Error()
    /// says why). True when no trace was open.
    static bool Close();
    /// Why the last trace could not be written in full; "" when it could.
    static const std::string& Error();
    /// True while a trace file is open.
    static bool Enabled();
    /// The clock stamped on every line; the world sets it at the start of each frame.
    static void SetClock(std::uint64_t frame, double realSeconds, double scaledSeconds);
};

/// One trace line, written when the object goes out of scope. Inert when tracing is off.
class TraceEvent {
public:
    explicit TraceEvent(std::string_view event);
    ~TraceEvent();
    TraceEvent(const TraceEvent&) = delete;
    TraceEvent& operator=(const TraceEvent&) = delete;

    /// True when the line will be written (use to skip computing fields).
    explicit operator bool() const { return active_; }

    TraceEvent& Field(std::string_view name, std::string_view value);
    TraceEvent& Field(std::string_view name, const char* value) {
        return Field(name, std::string_view(value));
    }
    TraceEvent& Field(std::string_view name, int value);
    TraceEvent& Field(std::string_view name, std::int64_t value);
    TraceEvent& Field(std::string_view name, double value);
    TraceEvent& Field(std::string_view name, float value) {
        return Field(name, static_cast<double>(value));
    }
    TraceEvent& Field(std::string_view name, bool value);
    /// A vector as [x, y, z].
    TraceEvent& Field(std::string_view name, Vec3 value);
    /// A colour or other 4-vector as [x, y, z, w].
    TraceEvent& Field(std::string_view name, Vec4 value);
    /// A list of vectors as [[x, y, z], ...].
    TraceEvent& Field(std::string_view name, std::span<const Vec3> values);

private:
    void Key(std::string_view name);
    TraceEvent& Array(std::string_view name, const float* values, int count);
    bool active_;
};

}  // namespace kd
