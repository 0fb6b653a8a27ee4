/*
 * Builds scenes in code for the behaviour tests and runs them frame by frame. The kit methods
 * create their root objects through Object(), which holds them in pending_; the spawner, game,
 * castle and hero kits also leave a pointer to their component. Start() links the kits through
 * those pointers, hands the objects to the world and forgets both. Templates take another path:
 * they stay detached in the fixture and serve as patterns for what the game spawns. So kits come
 * before Start(), while Soldier() and Troll() need a spawner that has already been started.
 */
#include "tests/game/GameWorld.h"

#include <algorithm>
#include <stdexcept>

#include "app/GameRegistry.h"
#include "castle/ArrowController.h"
#include "castle/CannonBallController.h"
#include "castle/CastlePartController.h"
#include "gamebase/RunLog.h"
#include "pickups/RewardManager.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/fx/EffectsSystem.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/FilledImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameAnimations.h"

namespace kd::test {

namespace {

// T is named by the caller and needs an isTrigger member. The returned reference lets the call
// chain on to a size or radius.
template <class T>
T& TriggerVolume(SceneObject& object) {
    auto& volume = object.AddComponent<T>();
    volume.isTrigger = true;
    return volume;
}

Label& LabelOn(SceneObject& object) {
    return object.AddComponent<Label>();
}

// The animated body under a marching enemy's template root: a capsule of `size` in `colour`
// below the root's centre, playing the animation set `set`.
SceneObject& AddEnemyBody(SceneObject& root, Vec3 size, Color colour, const char* set) {
    SceneObject& body = root.CreateChild("Body");
    // ArmEnemy copies this offset into the enemy's bodyPos, so it has to be set before that call.
    body.SetLocalPosition({0.0f, -0.981f, 0.0f});
    body.AddComponent<MeshRenderer>(Shape::Capsule, size, colour);
    body.AddComponent<Animator>().animationSet = set;
    return body;
}

}  // namespace

// With one particle per burst and lifetimes of 100, the number of living particles equals the
// number of plays, up to the cap of 100 and until the first particle expires.
ParticleSystem& CountingEffect(SceneObject& object) {
    auto& effect = object.AddComponent<ParticleSystem>();
    effect.burstCount = 1;
    effect.lifetime = {100.0f, 100.0f};
    effect.maxParticles = 100;
    return effect;
}

// physics refers to a system that world owns. This works because world is declared before physics
// in the class and is therefore constructed first.
GameWorld::GameWorld(std::string prefsPath)
    : prefs(std::move(prefsPath)), physics(world.AddSystem(std::make_unique<PhysicsWorld>())) {
    // The field has no ground: without gravity the enemies, the hero and the drops stay at the
    // heights the tests put them, and a launched body's speed is its push alone.
    physics.SetGravity(Vec3{0.0f});
    world.AddSystem(std::make_unique<AnimationSystem>(GameAnimations()));
    world.AddSystem(std::make_unique<EffectsSystem>());
    world.AddSystem(std::make_unique<UiSystem>());
    RegisterGameOperations();
    world.SetPreferences(&prefs);
    // This only ties the record to the store. The values are read by the first Start(), so a test
    // can still write to prefs before then.
    record.Bind(prefs);
    RunLog::Reset();
    SetLogToStderr(false);
    // The sink keeps a pointer to this fixture, so it must be removed before the fixture goes.
    // Each line is copied into a string of its own, because a view does not own its text.
    SetLogSink([this](std::string_view line) { log.emplace_back(line); });
    // The materials sit on a template, so they outlive the world's objects that use them.
    SceneObject& materials = Template("Materials");
    liveMat = &materials.AddComponent<Material>(MaterialValues{{0.2f, 0.4f, 0.9f, 1.0f}, {}});
    deathMat = &materials.AddComponent<Material>(MaterialValues{{0.3f, 0.3f, 0.3f, 1.0f}, {}});
}

GameWorld::~GameWorld() {
    // log is declared after world and so is destroyed before it. Removing the sink here, while all
    // members still exist, keeps a line logged during the world's teardown from reaching a dead
    // vector.
    SetLogSink(nullptr);
    SetLogToStderr(true);
}

// ---- building -------------------------------------------------------------------------------

SceneObject& GameWorld::Template(std::string name, std::string tag) {
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    templates.push_back(std::make_unique<SceneObject>(std::move(name)));
    templates.back()->SetTag(std::move(tag));
    return *templates.back();
}

// Ownership passes to the world at the next Start(), but the object itself does not move, so a
// test may keep the reference. An object made after Start() waits for another Start().
SceneObject& GameWorld::Object(std::string name, std::string tag, Vec3 position) {
    pending_.push_back(std::make_unique<SceneObject>(std::move(name)));
    SceneObject& object = *pending_.back();
    object.SetTag(std::move(tag));
    object.SetLocalPosition(position);
    return object;
}

void GameWorld::Start() {
    // Loading again for a rebuilt scene would replace the progress that the previous scene left in
    // the record.
    if (!runBegun_) {
        record.Load();
        runBegun_ = true;
    }
    // The links are set before AddAll so that they are in place when the components are created. A
    // kit that was not added leaves its link null.
    if (game_ != nullptr) {
        game_->_hero = hero_;
        game_->_castle = castle_;
    }
    if (hero_ != nullptr) {
        hero_->spawnManager = spawner_;
    }
    world.AddAll(std::move(pending_));
    // A moved-from vector is valid but its content is unspecified; clearing it gives the next
    // scene an empty list.
    pending_.clear();
    // Forgetting the kits keeps the next Start() from linking to components of an earlier scene,
    // for example when the new scene has no castle.
    spawner_ = nullptr;
    game_ = nullptr;
    castle_ = nullptr;
    hero_ = nullptr;
}

// build_ is stored before the load because BuildScene calls it. It is kept afterwards, as every
// restart runs it again.
void GameWorld::UseScene(std::function<void(GameWorld&)> build) {
    build_ = std::move(build);
    world.SetSceneSource(this);
    world.LoadScene(0);
}

// The index is ignored because SceneCount() is 1. Start() runs here, so the build function only
// has to add its kits.
void GameWorld::BuildScene(World&, int) {
    build_(*this);
    Start();
}

// Each call makes a new set and points spawned at it. Sets from earlier calls stay in templates
// until the fixture ends.
void GameWorld::MakeSpawnTemplates() {
    SceneObject& soldier = Template("Soldier", "Enemy0");
    auto& box = TriggerVolume<BoxCollider>(soldier);
    box.size = {1.0f, 2.0f, 1.0f};
    SceneObject& body =
        AddEnemyBody(soldier, Vec3{0.6f, 1.8f, 0.6f}, liveMat->values.color, "Soldier");
    // The reward comes before both ArmEnemy calls, the soldier's below and the troll's in
    // MakeTrollTemplate(), because ArmEnemy copies this pointer into the enemy.
    rewardTemplate = &Template("Reward", "Reward");
    rewardTemplate->AddComponent<RigidBody>();
    rewardTemplate->AddComponent<SphereCollider>().radius = 0.3f;
    rewardTemplate->AddComponent<RewardManager>();
    auto& enemy = soldier.AddComponent<EnemyController>();
    // The bomb is created before ArmEnemy so that the blood effect remains the root's last child:
    // Body, Bomb, Blood.
    enemy._bomb = &soldier.CreateChild("Bomb");
    ArmEnemy(enemy, body);
    spawned.soldier = &soldier;

    spawned.archer = &Template("Archer", "Enemy1");
    TriggerVolume<BoxCollider>(*spawned.archer);
    MakeTrollTemplate();

    spawned.arrow = &Template("Arrow", "Arrow");
    TriggerVolume<SphereCollider>(*spawned.arrow).radius = 0.1f;
    spawned.arrow->AddComponent<ArrowController>()._speed = 10.0f;
    spawned.bolt = &Template("Bolt", "Bolt");
    TriggerVolume<SphereCollider>(*spawned.bolt).radius = 0.1f;
    auto& bolt = spawned.bolt->AddComponent<ArrowController>();
    bolt._speed = 10.0f;
    // Arrow and bolt share one controller type and the same speed; this flag and the tag tell them
    // apart.
    bolt.bolt = true;

    spawned.slash = &Template("Slash");
    CountingEffect(spawned.slash->CreateChild("Particles"));
    spawned.coin = &Template("Coin", "Coin");
    TriggerVolume<SphereCollider>(*spawned.coin).radius = 0.3f;

    spawned.ball = &Template("Ball", "Ball");
    spawned.ball->AddComponent<SphereCollider>().radius = 0.2f;
    auto& ballBody = spawned.ball->AddComponent<RigidBody>();
    auto& ball = spawned.ball->AddComponent<CannonBallController>();
    ball.rb = &ballBody;
    ball._power = 500.0f;
}

void GameWorld::MakeTrollTemplate() {
    SceneObject& troll = Template("Troll", "Enemy2");
    TriggerVolume<SphereCollider>(troll).radius = 0.9f;
    SceneObject& body =
        AddEnemyBody(troll, Vec3{1.0f, 2.4f, 1.0f}, liveMat->values.color, "TrollLive");
    auto& enemy = troll.AddComponent<EnemyTrollController>();
    // Sword and crown hang under the body and so follow its movement, while the health canvas
    // below hangs under the root and does not.
    enemy.sword = &body.CreateChild("Sword");
    enemy.crown = &body.CreateChild("Crown");
    // This is the same set name that AddEnemyBody gave the body's animator above; change both
    // together.
    enemy._liveAnimator = "TrollLive";
    enemy._deathAnimator = "TrollDeath";
    SceneObject& canvas = troll.CreateChild("HealthCanvas");
    canvas.SetLocalPosition({0.0f, 2.4f, 0.0f});
    enemy._healtCanvas = &canvas;
    enemy._healtBar = &canvas.CreateChild("Bar").AddComponent<FilledImage>();
    ArmEnemy(enemy, body);
    spawned.troll = &troll;
}

// The body must already carry a MeshRenderer and an Animator, as one from AddEnemyBody does,
// because both are looked up here. liveMat, deathMat and rewardTemplate must be set as well.
void GameWorld::ArmEnemy(MarchingEnemy& enemy, SceneObject& body) {
    enemy._liveMat = liveMat;
    enemy._deathMat = deathMat;
    enemy._bodyMesh = body.GetComponent<MeshRenderer>();
    enemy.bodyPos = body.LocalPosition();
    enemy._animator = body.GetComponent<Animator>();
    enemy._body = &body;
    enemy._blood = &CountingEffect(enemy.Object().CreateChild("Blood"));
    enemy._rewardPrefab = rewardTemplate;
    enemy._speed = 2.0f;
}

SpawnManager& GameWorld::AddSpawner(std::vector<Vec3> points) {
    MakeSpawnTemplates();
    SceneObject& parent = Object("SpawnPoints");
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The parent stands unrotated at the origin, so these local positions are also the world
        // positions of the points.
        parent.CreateChild("Point" + std::to_string(i)).SetLocalPosition(points[i]);
    }
    auto& spawner = Object("Spawner").AddComponent<SpawnManager>();
    spawner._spawnRefParent = &parent;
    // The order matters and follows SpawnTemplates. The digit in an enemy's tag is not its index:
    // the troll is tagged Enemy2 but stands at index 3, after the arrow.
    spawner.prefabs = {spawned.soldier, spawned.archer, spawned.arrow, spawned.troll,
                       spawned.slash,   spawned.coin,   spawned.bolt,  spawned.ball};
    spawner_ = &spawner;
    return spawner;
}

CircleController& GameWorld::AddCircle(float start) {
    SceneObject& ring = Object("Circle");
    // The x scale is the gauge's starting value: 6 gives an idle level 10 × (6 − 5) = 10 s of
    // scaled time. The height stays 1.
    ring.SetLocalScale({start, 1.0f, start});
    auto& circle = ring.AddComponent<CircleController>();
    circle.mesh = &ring.AddComponent<MeshRenderer>(Shape::Ring, Vec3{1.0f}, Color{1.0f});
    return circle;
}

GameManager& GameWorld::AddGame(const Levels& levels) {
    SceneObject& root = Object("Game");
    auto& game = root.AddComponent<GameManager>();
    // Makes an inactive child of the game's root, so a test can tell from ActiveSelf() whether the
    // game has opened it.
    const auto hidden = [&](std::string name) {
        SceneObject& object = root.CreateChild(std::move(name));
        object.SetActive(false);
        return ObjectRef(&object);
    };
    // cLimits alone sets the number of levels; the other lists are passed on as given. The level
    // objects are children in the scene, while the masks are detached templates.
    for (std::size_t i = 0; i < levels.cLimits.size(); ++i) {
        game.LevelPrefs.push_back(hidden("Level" + std::to_string(i)));
        SceneObject& mask = Template("DroppedMask" + std::to_string(i), "Mask");
        mask.AddComponent<SphereCollider>().radius = 0.3f;
        mask.AddComponent<RigidBody>();
        game.Masks.push_back(&mask);
    }
    // There is one mask more than there are levels: the default three levels give masks 0 to 3,
    // this one being index 3. Unlike the others it has no collider.
    SceneObject& lastMask = Template("DroppedMaskLast", "Mask");
    lastMask.AddComponent<RigidBody>();
    game.Masks.push_back(&lastMask);
    game.LevelCLimits = levels.cLimits;
    game.LevelWLimit = levels.wLimits;
    game.PricesW = levels.pricesW;
    game.PricesC = levels.pricesC;
    // Game, castle and hero all point at this one record, so progress written through one is
    // visible to the others.
    game.SaveGame.target = &record;
    game._tapNext = hidden("TapNext");
    game._loseGameTab = hidden("LoseTab");
    game._saveFailed = hidden("SaveFailed");
    game.upgradeTab = hidden("UpgradeTab");
    game.upgradeButton = hidden("UpgradeButton");
    game.upWButton = hidden("UpW");
    game.upCButton = hidden("UpC");
    game._settingTab = hidden("Settings");
    game._rOnButton = &root.CreateChild("ROn");
    game._rOffButton = hidden("ROff");
    game.coinRef = &root.CreateChild("CoinRef");
    game._moneyText = &LabelOn(root.CreateChild("Money"));
    game._priceWText = &LabelOn(root.CreateChild("PriceW"));
    game._priceWText2 = &LabelOn(root.CreateChild("PriceW2"));
    game._priceCText = &LabelOn(root.CreateChild("PriceC"));
    game._priceCText2 = &LabelOn(root.CreateChild("PriceC2"));
    game._lvlWText = &LabelOn(root.CreateChild("LvlW"));
    game._lvlWText2 = &LabelOn(root.CreateChild("LvlW2"));
    game._lvlCText = &LabelOn(root.CreateChild("LvlC"));
    game._lvlCText2 = &LabelOn(root.CreateChild("LvlC2"));
    game_ = &game;
    return game;
}

CastleManager& GameWorld::AddCastle(int parts) {
    SceneObject& root = Object("Castle", "Castle");
    TriggerVolume<BoxCollider>(root).size = {2.0f, 4.0f, 2.0f};
    auto& castle = root.AddComponent<CastleManager>();
    castle.SaveGame.target = &record;
    // Each part points at the piece before it. With three parts the chain is Base, Part0, Part1,
    // Part2, and only the base starts active. With zero parts the base stands alone.
    SceneObject* previous = &root.CreateChild("Base");
    for (int i = 0; i < parts; ++i) {
        SceneObject& part = root.CreateChild("Part" + std::to_string(i));
        part.SetActive(false);
        part.SetLocalScale(Vec3{0.5f});
        part.AddComponent<CastlePartController>().previousPart = previous;
        castle.Parts.push_back(&part);
        previous = &part;
    }
    castle._partParticle = &CountingEffect(root.CreateChild("PartFx"));
    castle._explosionPart = &CountingEffect(root.CreateChild("Explosion"));
    castle_ = &castle;
    return castle;
}

HeroMovementController& GameWorld::AddHero() {
    auto& camera = Object("Camera", "", {0.0f, 20.0f, -13.0f}).AddComponent<Camera>();
    SceneObject& root = Object("Hero", "Hero", {0.0f, 1.0f, -8.0f});
    auto& body = root.AddComponent<RigidBody>();
    body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
    root.AddComponent<SphereCollider>().radius = 0.5f;
    // The hero carries two spheres: the first of radius 0.5 for his body, and this trigger, which
    // reaches 0.3 further out.
    TriggerVolume<SphereCollider>(root).radius = 0.8f;
    auto& hero = root.AddComponent<HeroMovementController>();
    SceneObject& holder = root.CreateChild("Char");
    holder.SetLocalPosition({0.0f, -0.776f, 0.0f});
    auto& animator = holder.CreateChild("Model").AddComponent<Animator>();
    animator.animationSet = "Hero";
    hero._currentChar = &holder;
    hero._currentAnimator = &animator;
    hero._swordImage = &root.CreateChild("SwordImage");
    hero._camera = &camera;
    SceneObject& canvas = root.CreateChild("StrikeCanvas");
    hero._strikeCanvas = &canvas;
    hero._streakText = &LabelOn(canvas.CreateChild("Streak"));
    hero._streakTimeLimit = 3.0f;
    hero._slowMoT0 = 1.0f;
    const auto hidden = [&](std::string name) {
        SceneObject& object = root.CreateChild(std::move(name));
        object.SetActive(false);
        return ObjectRef(&object);
    };
    // Weapons, Signs, Masks and weaponPowers are parallel lists of four; a change to this count
    // needs a matching change to the powers below.
    for (int i = 0; i < 4; ++i) {
        hero.Weapons.push_back(hidden("Weapon" + std::to_string(i)));
        hero.Signs.push_back(hidden("Sign" + std::to_string(i)));
        hero.Masks.push_back(hidden("Mask" + std::to_string(i)));
    }
    hero.weaponPowers = {1.0f, 1.5f, 2.0f, 3.0f};
    hero._upParticle = &CountingEffect(root.CreateChild("UpFx"));
    hero.SaveGame.target = &record;
    hero.speed = 1.0f;
    hero_ = &hero;
    return hero;
}

// ---- running --------------------------------------------------------------------------------

void GameWorld::Step(int frames, double frame) {
    for (int i = 0; i < frames; ++i) {
        world.Step(frame);
    }
}

void GameWorld::StepFor(double seconds, double frame) {
    // The small margin absorbs rounding: ten frames of 0.02 may add up to just under 0.2, and
    // without it an eleventh would run. Scaled time is what counts, so at time scale 0.1 the same
    // 0.2 s takes 100 frames, and at scale 0 the loop would not end. Zero seconds runs no frame.
    const double end = world.Time() + seconds - 1e-9;
    while (world.Time() < end) {
        world.Step(frame);
    }
}

// Compares the tagged objects before and after the call by address, so a pooled object that was
// not live before counts as new. place should bring out a single object; with several, the first
// one found is returned.
SceneObject& GameWorld::Placed(std::string_view tag, const std::function<void()>& place) {
    std::vector<SceneObject*> before;
    world.FindWithTag(tag, before);
    place();
    std::vector<SceneObject*> after;
    world.FindWithTag(tag, after);
    for (SceneObject* object : after) {
        if (std::find(before.begin(), before.end(), object) == before.end()) {
            return *object;
        }
    }
    // Throwing ends the test at the cause, where a null result would only fail later in the
    // caller.
    throw std::logic_error("nothing new carries the tag " + std::string(tag));
}

EnemyController& GameWorld::Soldier(Vec3 at) {
    SceneObject& soldier = Placed("Enemy0", [] { SpawnManager::instance->AddEnemy(); });
    // The soldier appears at a spawn point and is moved before the next frame, so no step runs
    // with it there.
    soldier.SetPosition(at);
    return *soldier.GetComponent<EnemyController>();
}

EnemyTrollController& GameWorld::Troll(Vec3 at) {
    // AddEnemy3 is the call that brings out the object tagged Enemy2; a mismatch between the two
    // makes Placed throw.
    SceneObject& troll = Placed("Enemy2", [] { SpawnManager::instance->AddEnemy3(); });
    troll.SetPosition(at);
    return *troll.GetComponent<EnemyTrollController>();
}

bool GameWorld::Logged(std::string_view part) const {
    for (const std::string& line : log) {
        // The text must lie within one line. An empty part matches as soon as anything has been
        // logged.
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int GameWorld::LiveNamed(std::string_view name) const {
    int count = 0;
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        const SceneObject& root = world.RootAt(i);
        // The conditional applies to the whole && expression, so a root adds 1 only if it is live
        // and the name matches exactly. Children are not visited.
        count += root.IsLive() && root.Name() == name ? 1 : 0;
    }
    return count;
}

int GameWorld::LiveWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    // The count relies on FindWithTag listing live objects only, as does the comparison in Placed.
    world.FindWithTag(tag, found);
    return static_cast<int>(found.size());
}

}  // namespace kd::test
