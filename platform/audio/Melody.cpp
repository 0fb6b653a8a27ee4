/*
 * Turns a row of note words into start steps, held steps and frequencies, and checks a part's
 * fields. ParseNotes splits the row at white space and leaves pitches to ParsePitch. CheckBounds
 * runs the same parser to learn whether the row is readable and how many steps it spans, which
 * gives the part's duration.
 */
#include "platform/audio/Melody.h"

#include <cctype>
#include <cmath>
#include <string>

#include "platform/audio/Tone.h"
#include "platform/data/BoundsCheck.h"

namespace kd {

namespace {

// Semitones above C of the letters A to G.
constexpr int kLetterSemitones[] = {9, 11, 0, 2, 4, 5, 7};

// An accidental may cross the octave: Cb4 gives 12 * 5 - 1 = 59, the same as B3. A4 gives 12 * 5 +
// 9 = 69, hence 440 Hz.
bool ParsePitch(std::string_view word, float& frequency) {
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') {
        return false;
    }
    int semitone = kLetterSemitones[word[0] - 'A'];
    std::size_t at = 1;
    if (word[at] == '#' || word[at] == 'b') {
        semitone += word[at] == '#' ? 1 : -1;
        ++at;
    }
    // The size test comes first, so "C#" fails before word[2] is read.
    if (at + 1 != word.size() || !std::isdigit(static_cast<unsigned char>(word[at]))) {
        return false;
    }
    const int midi = 12 * (word[at] - '0' + 1) + semitone;
    frequency = 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
    return true;
}

}  // namespace

// "C5 - . E5" gives a note at step 0 held for 2, one at step 3 held for 1, and 4 steps in all. On
// false, what was read before the bad word stays in the outputs.
bool ParseNotes(std::string_view row, std::vector<Note>& notes, int& steps) {
    notes.clear();
    steps = 0;
    bool holding = false;  // whether "-" lengthens the last note
    std::size_t at = 0;
    while (at < row.size()) {
        if (std::isspace(static_cast<unsigned char>(row[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < row.size() && !std::isspace(static_cast<unsigned char>(row[end]))) {
            ++end;
        }
        const std::string_view word = row.substr(at, end - at);
        at = end;
        float frequency = 0.0f;
        if (word == "-") {
            // At the start or after a rest there is no note to lengthen, so the word only takes up
            // a silent step.
            if (holding) {
                ++notes.back().steps;
            }
        } else if (word == ".") {
            holding = false;
        } else if (ParsePitch(word, frequency)) {
            notes.push_back({steps, 1, frequency});
            holding = true;
        } else {
            return false;
        }
        ++steps;
    }
    return true;
}

void Melody::CheckBounds(BoundsCheck& check) const {
    Wave kind{};
    check.Expect(WaveNamed(wave, kind), "wave", "must be sine, square, triangle, saw or noise");
    std::vector<Note> parsed;
    int steps = 0;
    // An empty or blank row parses without a bad word, so steps > 0 is what turns it down.
    check.Expect(ParseNotes(notes, parsed, steps) && steps > 0, "notes",
                 "must be notes (C4, F#3, Bb2), \"-\" and \".\" apart by spaces");
    // The whole loop is rendered before it plays.
    const double seconds = steps * static_cast<double>(step);
    check.Expect(seconds <= kLongestPart, "notes",
                 "last " + std::to_string(std::lround(seconds)) +
                     " seconds; a part may last at most " +
                     std::to_string(std::lround(kLongestPart)));
    check.Expect(step > 0.0f && step <= 2.0f, "step", "must be above 0 and at most 2 seconds");
    check.Expect(length > 0.0f && length <= 4.0f, "length", "must be above 0 and at most 4");
    check.Expect(attack >= 0.0f, "attack", "must be 0 or more seconds");
    check.Expect(glide > 0.0f, "glide", "must be above 0");
    check.Expect(volume >= 0.0f && volume <= 1.0f, "volume", "must be between 0 and 1");
}

}  // namespace kd
