#pragma once
// Background music the game makes itself: a loop is an object of the "Sounds" template whose
// Melody components are its parts (a tune, a bass, a beat), each a row of notes one `step`
// apart, synthesized into one seamless loop when the audio output opens:
//
//   {"name": "musicMeadow", "components": [
//     {"type": "Melody", "fields": {"wave": "triangle", "step": 0.25, "volume": 0.12,
//                                   "notes": "C5 - E5 . G5 - E5 ."}},
//     {"type": "Melody", "fields": {"wave": "sine", "step": 0.5, "notes": "C3 G2 A2 F2"}}]}
//
// A note is a letter A to G, an optional # or b and an octave (A4 is 440 Hz); "-" holds the note
// before for one more step, "." rests. A note sounds for `length` of its held steps, rising over
// `attack` and fading as a Tone does, its pitch gliding by `glide` (1: none; a drum falls). For
// noise the note sets how often the noise takes a new value. The loop lasts as long as its
// longest part; a shorter part repeats within it (a one-bar beat under a four-bar tune).

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace kd {

/// One note of a part: where it starts and how long it is held, in steps, and its pitch.
struct Note {
    int start = 0;
    int steps = 1;
    float frequency = 440.0f;
};

/// The notes of `row` in order, or false when a word is neither a note, "-" nor ".";
/// `steps` is the row's length in steps.
bool ParseNotes(std::string_view row, std::vector<Note>& notes, int& steps);

class Melody final : public Component {
    KD_COMPONENT(Melody)

public:
    void VisitFields(FieldVisitor& v) override {
        v("wave", wave);
        v("notes", notes);
        v("step", step);
        v("length", length);
        v("attack", attack);
        v("glide", glide);
        v("volume", volume);
    }
    void CheckBounds(BoundsCheck& check) const override;

    std::string wave = "triangle";  ///< as a Tone's wave
    std::string notes;              ///< the row of notes, "-" and "." words
    /// Seconds a part may last, at most: its loop is rendered whole.
    static constexpr double kLongestPart = 120.0;

    float step = 0.25f;   ///< seconds from one word to the next
    float length = 0.9f;  ///< share of a note's held steps it sounds
    float attack = 0.01f;
    float glide = 1.0f;  ///< a note's last pitch over its first
    float volume = 0.2f;
};

}  // namespace kd
