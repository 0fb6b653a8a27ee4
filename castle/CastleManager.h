#pragma once
// The castle at the world origin: it turns contacts with enemies and enemy arrows into hits on
// the attack circle, and holds the castle's upgrade level, one part built per purchase.

#include <vector>

#include "gamebase/SaveScript.h"
#include "platform/Behaviour.h"

namespace kd {

class ParticleSystem;

class CastleManager final : public Behaviour {
    KD_COMPONENT(CastleManager)

public:
    /// The first live castle; a later one does not replace it while it lives.
    static inline Ref<CastleManager> instance;

    /// Builds the next part and charges its price, while a part remains; then sets
    /// `maxUpgrade` when the level's castle limit is reached.
    void UpgradeCastle();
    /// One hit: explosion, and the attack circle shrinks to 0.9 and flashes red.
    void Damage();
    /// Shows the parts built so far, as the progress record holds them, without effects.
    void Load();
    /// Copies `_partValue` into the progress record (nothing calls it; the level save does).
    void Save();

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;

    void VisitFields(FieldVisitor& v) override;

    DataRef<SaveScript> SaveGame;
    std::vector<ObjectRef> Parts;
    int _partValue = 0;
    Ref<ParticleSystem> _partParticle;
    Ref<ParticleSystem> _explosionPart;
    bool maxUpgrade = false;

private:
    // An explosion, the castle's hit sound and the attack circle shrunk to `circleScale`, red.
    void Hit(float circleScale);

    ObjectRef _currentPart;
};

/// Registers "CastleManager.UpgradeCastle" for buttons.
void RegisterCastleOperations();

}  // namespace kd
