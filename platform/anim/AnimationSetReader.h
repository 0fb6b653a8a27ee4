#pragma once
// Internal to kd_anim: reading one animation file's clips and sets (docs/PRESENTATION.md gives
// the format). Every fault is reported the way the scene reader reports its own: the file, the
// JSON pointer of the bad value and what is wrong; reading goes on past each one.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationSet.h"
#include "platform/data/JsonSupport.h"

namespace kd {

class AnimationSetReader {
public:
    /// Reads for `library`, whose clips the sets may play and whose names the file may not take
    /// again; faults go to `errors` against `file`.
    AnimationSetReader(const std::string& file, const AnimationLibrary& library, DataErrors& errors)
        : file_(file), library_(library), errors_(errors) {}

    /// Adds `root`'s clips and sets to the lists, whole or with faults reported.
    void Read(const Json& root, std::vector<std::unique_ptr<Clip>>& clips,
              std::vector<std::unique_ptr<AnimationSet>>& sets);

private:
    /// Reads each entry of `root`'s object `key` into a new T of its name; `known` tells the
    /// names the library holds already.
    template <class T, class Known, class ReadOne>
    void ReadNamed(const Json& root, const char* key, const std::string& kind,
                   std::vector<std::unique_ptr<T>>& into, Known known, ReadOne readOne);
    void ReadClip(const Json& value, const std::string& place, Clip& clip);
    void ReadParts(const Json& value, const std::string& place, float length, Clip& clip);
    void ReadChannels(const Json& value, const std::string& place, float length, bool root,
                      Curve<Vec3>& position, Curve<Quat>& rotation, Curve<Vec3>* scale);
    template <class T, class Convert>
    void ReadCurve(const Json& value, const std::string& place, float length, Curve<T>& curve,
                   Convert convert);
    void ReadEvents(const Json& value, const std::string& place, float length, Clip& clip);
    void ReadSet(const Json& value, const std::string& place,
                 const std::vector<std::unique_ptr<Clip>>& clips, AnimationSet& set);
    void ReadStates(const Json& value, const std::string& place,
                    const std::vector<std::unique_ptr<Clip>>& clips, AnimationSet& set);
    void ReadTriggers(const Json& value, const std::string& place, AnimationSet& set);
    void ReadTransition(const Json& value, const std::string& place, AnimationSet& set,
                        Transition& transition);
    bool StateRef(const Json& value, const std::string& place, const AnimationSet& set, int& index);
    bool TriggerRef(const Json& value, const std::string& place, AnimationSet& set, int& index);

    /// The object `key` of `parent` (null when absent); reported when it is not an object.
    const Json* Entries(const Json& parent, const char* key, const std::string& place,
                        std::string_view what);
    bool IsObject(const Json& value, const std::string& place, std::string_view what);
    bool Number(const Json& value, const std::string& place, float& out);
    bool Text(const Json& value, const std::string& place, std::string& out);
    void Error(const std::string& place, std::string what);

    const std::string& file_;
    const AnimationLibrary& library_;
    DataErrors& errors_;
};

}  // namespace kd
