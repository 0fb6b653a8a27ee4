/*
 * Builds JSON lines one at a time in a buffer shared by the whole process and writes them to the
 * open trace file. Trace::Open and Close control the file, and SetClock stores the stamp that
 * later lines copy. A TraceEvent starts the line in its constructor, grows it through Field calls
 * and writes it in its destructor. As the buffer is shared, an active event must end before the
 * next begins, and before Close.
 */
#include "platform/Trace.h"

#include "platform/OutputFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kd {
namespace {

struct TraceState {
    std::FILE* file = nullptr;
    std::string error;  // the first failed write, kept until Close reports it
    std::string line;
    std::uint64_t frame = 0;
    double real = 0.0;
    double scaled = 0.0;
};

// Built on the first call, so a use during another file's static initialisation finds it ready.
TraceState& State() {
    static TraceState state;
    return state;
}

void Append(std::string_view text) {
    State().line.append(text);
}

// Nine significant digits are enough to bring a float back exactly. A long result such as
// -1.23456789e-308 still fits the buffer.
void AppendNumber(double value) {
    char buffer[32];
    // JSON has no NaN or infinity; a non-finite value is written as null.
    const int length = std::isfinite(value) ? std::snprintf(buffer, sizeof buffer, "%.9g", value)
                                            : std::snprintf(buffer, sizeof buffer, "null");
    Append(std::string_view(buffer, static_cast<std::size_t>(length)));
}

void AppendNumbers(const float* values, int count) {
    Append("[");
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            Append(",");
        }
        AppendNumber(values[i]);
    }
    Append("]");
}

void AppendString(std::string_view text) {
    Append("\"");
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            State().line.push_back('\\');
            State().line.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            Append(escaped);
        } else {
            State().line.push_back(c);
        }
    }
    Append("\"");
}

}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    // Close may have just stored an error of the earlier trace; the new one starts without it.
    State().error.clear();
    State().file = OpenOutputFile(path, false);
    if (State().file == nullptr) {
        State().error = OutputOpenError(errno);
    }
    struct stat target {};
    // The buffering mode has to be set before the first write to the stream.
    if (State().file != nullptr && ::fstat(::fileno(State().file), &target) == 0 &&
        !S_ISREG(target.st_mode)) {
        // Whoever reads a pipe or a terminal watches the run as it goes: each line at once.
        std::setvbuf(State().file, nullptr, _IOLBF, 0);
    }
    State().line.reserve(1u << 14);  // a snapshot of a crowded field fits
    return State().file != nullptr;
}

bool Trace::Close() {
    TraceState& state = State();
    if (state.file != nullptr) {
        // The stream may hold lines back, so a full disk can show as late as this flush; ferror
        // also catches a write that failed earlier. The first failure is the one kept.
        const bool flushed = std::fflush(state.file) == 0 && std::ferror(state.file) == 0;
        if (!flushed && state.error.empty()) {
            state.error = std::strerror(errno);
        }
        if (std::fclose(state.file) != 0 && state.error.empty()) {
            state.error = std::strerror(errno);
        }
        state.file = nullptr;
    }
    return state.error.empty();
}

const std::string& Trace::Error() {
    return State().error;
}

bool Trace::Enabled() {
    return State().file != nullptr;
}

void Trace::SetClock(std::uint64_t frame, double realSeconds, double scaledSeconds) {
    State().frame = frame;
    State().real = realSeconds;
    State().scaled = scaledSeconds;
}

// active_ is fixed here for the event's life, so the file must stay open until the destructor has
// written to it.
TraceEvent::TraceEvent(std::string_view event) : active_(Trace::Enabled()) {
    if (!active_) {
        return;
    }
    TraceState& state = State();
    state.line.clear();
    Append("{\"frame\":");
    AppendNumber(static_cast<double>(state.frame));
    Append(",\"real\":");
    AppendNumber(state.real);
    Append(",\"scaled\":");
    AppendNumber(state.scaled);
    Append(",\"event\":");
    AppendString(event);
}

TraceEvent::~TraceEvent() {
    if (!active_) {
        return;
    }
    Append("}\n");
    TraceState& state = State();
    if (std::fwrite(state.line.data(), 1, state.line.size(), state.file) != state.line.size() &&
        state.error.empty()) {
        state.error = std::strerror(errno);
    }
}

// The constructor has already written "event", so a leading comma is right for every field.
void TraceEvent::Key(std::string_view name) {
    Append(",");
    AppendString(name);
    Append(":");
}

TraceEvent& TraceEvent::Field(std::string_view name, std::string_view value) {
    if (active_) {
        Key(name);
        AppendString(value);
    }
    return *this;
}

// Goes through the 64-bit overload, which prints all digits; AppendNumber would turn 1234567890
// into 1.23456789e+09.
TraceEvent& TraceEvent::Field(std::string_view name, int value) {
    return Field(name, static_cast<std::int64_t>(value));
}

TraceEvent& TraceEvent::Field(std::string_view name, std::int64_t value) {
    if (active_) {
        Key(name);
        char buffer[24];
        const int length =
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
        Append(std::string_view(buffer, static_cast<std::size_t>(length)));
    }
    return *this;
}

TraceEvent& TraceEvent::Field(std::string_view name, double value) {
    if (active_) {
        Key(name);
        AppendNumber(value);
    }
    return *this;
}

TraceEvent& TraceEvent::Field(std::string_view name, bool value) {
    if (active_) {
        Key(name);
        Append(value ? "true" : "false");
    }
    return *this;
}

// Reads three consecutive floats from the by-value copy, which outlives the Array call.
TraceEvent& TraceEvent::Field(std::string_view name, Vec3 value) {
    return Array(name, &value.x, 3);
}

TraceEvent& TraceEvent::Field(std::string_view name, Vec4 value) {
    return Array(name, &value.x, 4);
}

// Two points give [[1,2,3],[4,5,6]], and an empty span gives [].
TraceEvent& TraceEvent::Field(std::string_view name, std::span<const Vec3> values) {
    if (active_) {
        Key(name);
        Append("[");
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) {
                Append(",");
            }
            AppendNumbers(&values[i].x, 3);
        }
        Append("]");
    }
    return *this;
}

TraceEvent& TraceEvent::Array(std::string_view name, const float* values, int count) {
    if (active_) {
        Key(name);
        AppendNumbers(values, count);
    }
    return *this;
}

}  // namespace kd
