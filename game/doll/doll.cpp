/*
 * Runs a jointed figure made of rigid-body parts, from setup through launch to coming to rest.
 * awake() collects the bodies and subscribes to their events, start() gives the parts their rules,
 * and StartSimulate() frees them, either gripping a vehicle or with a push. From then on the fixed
 * step checks for the end of the run, scores air time and flips, chooses a state from the
 * surroundings and damps a figure that has settled. The chosen state sets the joint springs, while
 * update() animates the falling pose. Part events feed the score and the broken and torn lists,
 * which in turn can force the limp state.
 */
#include "game/doll/doll.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderers.h"
#include "game/base/dont_go_through_things.h"
#include "game/base/gameplay_hooks.h"
#include "game/base/ground.h"
#include "game/base/score.h"
#include "game/doll/doll_anima.h"
#include "game/doll/doll_part.h"
#include "game/doll/doll_skill.h"

namespace rf {

namespace {

bool contains(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// Looks on the collider's own object first and then on the object of the body it is attached to,
// so a collider placed on a child of a part still leads to that part. Null means the collider
// belongs to no part.
DollPart* partOf(const Collider& c) {
  if (auto* p = c.gameObject().getComponent<DollPart>()) return p;
  RigidBody* body = c.attachedRigidbody();
  return body ? body->gameObject().getComponent<DollPart>() : nullptr;
}

bool isVehicleBody(const GameObject& obj) {
  auto* gd = obj.getComponent<GroundDetector>();
  return gd && gd->isVehicleBody();
}

// Radius shared by the push searches and by the search for something a holder can grip.
constexpr float kOverlapPush = 2.0f;

/// An impulse at a point far from a part's centre spins it far beyond its top angular
/// speed; the solver would see that spin before the engine caps it and tear the joints
/// apart in the first step, so the cap is applied at once.
void pushPart(RigidBody& body, Vec3 impulse, Vec3 at) {
  body.addForceAtPosition(impulse, at, ForceMode::Impulse);
  float w = body.angularVelocity();
  float cap = body.maxAngularVelocity();
  if (std::abs(w) > cap) body.setAngularVelocity(w > 0 ? cap : -cap);
}
// How near the hip a vehicle body must be for the doll to go on counting as on a vehicle.
constexpr float kOverlapVehicle = 5.0f;
// Radius of the ground search around the point where the head is expected half a second from now.
constexpr float kOverlapGroundAhead = 3.2f;
constexpr float kEjectImpulse = 450.0f;

}  // namespace

// --- name rules and tables -------------------------------------------------------------------

DollPartRule dollPartRule(std::string_view name) {
  // Examples: "Head" gives 1.25, the main colour and order 5; "LeftFoot" gives 0.75, the alternate
  // colour and order 2; "RightHand" keeps 1.0 and gets order 10.
  DollPartRule r{1.0f, false, 5};
  // The trunk names must match exactly, while feet and sides match anywhere in the name, so both
  // "LeftFoot" and "RightFoot" take the foot rule.
  if (name == "Head" || name == "Hip" || name == "Spine" || name == "Chest")
    r.damageMultiplier = 1.25f;
  else if (contains(name, "Foot"))
    r.damageMultiplier = 0.75f;
  r.leftSide = contains(name, "Left");
  if (r.leftSide)
    r.sortingOrder = 2;
  else if (contains(name, "Right"))
    r.sortingOrder = 10;
  return r;
}

const std::vector<PostureAngles>& postureTable() {
  // There is no row for the hip, so the postures leave it alone. The last two numbers are swapped
  // between the left and right arms, hands and legs, so switching between those two columns moves
  // the two sides in opposite directions.
  static const std::vector<PostureAngles> table = {
      {"Spine", -25, 10, -5, -5},       {"Chest", -25, 10, -5, -5},       {"Head", -25, 15, -10, -10},
      {"RightArm", 100, 140, 130, 100}, {"RightHand", 30, 60, 45, 55},    {"LeftArm", 140, 100, 100, 130},
      {"LeftHand", 60, 30, 55, 45},     {"RightLeg", 120, -5, 15, 75},    {"RightKnee", -90, -15, -10, -10},
      {"LeftLeg", 120, -20, 75, 15},    {"LeftKnee", -90, -15, -10, -10}, {"LeftFoot", 0, 0, -15, -15},
      {"RightFoot", 0, 0, -15, -15},
  };
  return table;
}

const std::vector<std::string> kEditorPrefixDefault = {"Bike",      "Car",          "Container",    "FutureBike",
                                                       "LoveChair", "Monstertruck", "NewMotorbike", "NoVehicle"};
const std::vector<std::string> kEditorPrefixNotDefault = {
    "Armored",          "Ball",       "Bike",      "Car",          "Container", "FashionCar",
    "FireworksMissile", "FutureBike", "LoveChair", "Monstertruck", "Motobike",  "NewMotorbike",
    "NoVehicle",        "OldCar",     "SchoolBus", "SportBike",    "UFO"};

// --- description -------------------------------------------------------------------------------

Doll::Doll() = default;
Doll::~Doll() = default;

void Doll::describe(Fields<Doll>& f) {
  f.base<InstantiateObject>();
  f("mainColor", &Doll::mainColor)("alterColor", &Doll::alterColor)("partBreakForce", &Doll::partBreakForce)(
      "partJointBreakForce", &Doll::partJointBreakForce)("minDamage", &Doll::minDamage)("pushForce", &Doll::pushForce)(
      "minPitch", &Doll::minPitch)("maxPitch", &Doll::maxPitch)("pushStart", &Doll::pushStart)(
      "pushEnd", &Doll::pushEnd)("Holders", &Doll::Holders)("scream", &Doll::scream)("ouch", &Doll::ouch)(
      "skill", &Doll::skill)("idle", &Doll::idle)("flyDownPhaseTime", &Doll::flyDownPhaseTime)(
      "springForce", &Doll::springForce)("groundLayer", &Doll::groundLayer)(
      "holderBreakForce", &Doll::holderBreakForce)("tearSpray", &Doll::tearSpray)("soundRig", &Doll::soundRig)(
      "ouchClip", &Doll::ouchClip)("screamClip", &Doll::screamClip)("skillClip", &Doll::skillClip)(
      "idleClip", &Doll::idleClip)("allowSound", &Doll::allowSound)("redDoll", &Doll::redDoll)(
      "oldDoll", &Doll::oldDoll)("dollCustomFace", &Doll::dollCustomFace)("dollFace", &Doll::dollFace)(
      "arrowShowerCol", &Doll::arrowShowerCol)("explodingBladeShowerCol", &Doll::explodingBladeShowerCol)(
      "shieldShower", &Doll::shieldShower)("grappling", &Doll::grappling)("grapplingHook", &Doll::grapplingHook);
}

// --- lifecycle ---------------------------------------------------------------------------------

void Doll::awake() {
  // Emptying the containers first lets a repeated call build the lists anew instead of adding
  // every part and handler twice.
  parts.clear();
  order_.clear();
  subscriptions_.clear();
  for (RigidBody* body : gameObject().getComponentsInChildren<RigidBody>()) {
    GameObject& obj = body->gameObject();
    // This body is left out altogether: it gets no constraints, no part component and no handlers,
    // and the loops over order_ never reach it.
    if (obj.name() == "ZOR_Body") continue;
    // Keeps the figure in the XY plane: a part can move along X and Y and turn about Z, nothing
    // else.
    body->setConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotationX |
                         RigidBodyConstraints::FreezeRotationY);
    DollPart* part = obj.getComponent<DollPart>();
    if (!part) part = &obj.addComponent<DollPart>();
    subscriptions_.push_back(part->OnHit.subscribe([this](int damage, DollPart& p) { OnPartHit(damage, p); }));
    subscriptions_.push_back(part->OnBoneBreak.subscribe([this](int damage, DollPart& p) { OnPartBreak(damage, p); }));
    subscriptions_.push_back(part->OnTear.subscribe([this](DollPart& p) { OnPartTear(p); }));
    // Each part gets its own copy of the rig, parented to it and centred on it, so sounds come
    // from the part that was hit and can overlap.
    if (GameObject* rig = soundRig.get()) {
      GameObject& copy = scene().instantiate(*rig, &obj.transform());
      copy.transform().setLocalPosition({});
      copy.setActive(true);
      part->setAudioComponent(copy);
    }
    auto& guard = obj.addComponent<DontGoThroughThings>();
    guard.layerMask = groundLayer;
    // With a duplicate name the map keeps the later part while order_ keeps both, so getPart()
    // returns the last one and findPart() the first one still alive.
    if (parts.count(obj.name())) log::error("Doll '{}': two parts named '{}'", gameObject().name(), obj.name());
    parts[obj.name()] = Ref<DollPart>(*part);
    order_.emplace_back(*part);
  }
  // Connections and rest angles need every part to exist; the figure still stands as
  // the template drew it.
  for (auto& r : order_) {
    r->findConnected();
    r->recordRestAngle();
  }

  // The count is checked first because operator[] would insert an empty entry for a missing hip.
  // Without a hip, fixedUpdate() returns early, so nothing is measured or scored per step.
  hip = parts.count("Hip") ? parts["Hip"] : Ref<DollPart>();
  if (!hip) log::error("Doll '{}': no part named \"Hip\"", gameObject().name());
  checkGD.clear();
  anima = Ref<DollAnima>(gameObject().getComponent<DollAnima>());
  holderJoints.clear();

  if (AudioSource* o = ouch.get()) {
    o->clip = ouchClip;
    o->volume = 0.5f;
  }
  if (AudioSource* s = scream.get()) s->clip = screamClip;
  if (AudioSource* i = idle.get(); i && !idleClip.empty()) {
    i->clip = idleClip;
    if (id == 2) i->volume = 0.5f;
  }
}

void Doll::start() {
  if (AudioSource* i = idle.get(); i && !idleClip.empty() && DollPart::soundSetting()) {
    i->loop = true;
    i->play();
  }
  isGrounded = true;
  onVehicle = false;
  state = DOLL_SIMULATE_STATE::RELAX;
  for (auto& r : order_) {
    DollPart* p = r.get();
    if (!p) continue;
    // The rule comes from the object's name alone, so renaming a part in the template changes its
    // damage multiplier, colour and drawing order.
    DollPartRule rule = dollPartRule(p->gameObject().name());
    p->setPart(*this, rule.damageMultiplier, rule.leftSide ? alterColor : mainColor, rule.sortingOrder,
               static_cast<float>(partJointBreakForce), redDoll, oldDoll);
  }
  // In a flat world the limbs of both sides overlap: parts of one doll never collide.
  if (auto* world = engine().get<PhysicsWorld>()) {
    std::vector<Collider*> colliders;
    for (auto& r : order_)
      if (DollPart* p = r.get())
        for (Collider* c : p->gameObject().getComponents<Collider>()) colliders.push_back(c);
    // Starting j after i visits each unordered pair once: 14 colliders make 14 * 13 / 2 = 91
    // pairs.
    for (size_t i = 0; i < colliders.size(); ++i)
      for (size_t j = i + 1; j < colliders.size(); ++j) world->ignoreCollision(*colliders[i], *colliders[j]);
  }
  if (Event<float>* changed = hooks() ? hooks()->gameTimeChanged() : nullptr)
    timeSubscription_ = changed->subscribe([this](float scale) { OnGameTimeChange(scale); });
}

void Doll::onDestroy() {
  // The handlers capture this, so they must be gone before the doll is.
  subscriptions_.clear();
  timeSubscription_.reset();
}

GameplayHooks* Doll::hooks() const { return gameplayHooks(engine()); }

double Doll::now() const {
  // Picks the physics clock inside a fixed step and the frame clock elsewhere, so the same helper
  // serves callers of both kinds.
  const Time& t = const_cast<Doll*>(this)->engine().time();
  return t.inFixedStep() ? t.fixedTime() : t.time();
}

bool Doll::listedBroken(std::string_view name) const {
  return std::find(listBreakPart.begin(), listBreakPart.end(), name) != listBreakPart.end();
}

bool Doll::listedTorn(std::string_view name) const {
  return std::find(listTearedPart.begin(), listTearedPart.end(), name) != listTearedPart.end();
}

void Doll::addScore(int64_t amount, SCORE_TYPE type) {
  if (GameplayHooks* h = hooks()) h->addScore(amount, type);
}

// --- per step and per frame ------------------------------------------------------------------------

void Doll::fixedUpdate() {
  GameplayHooks* h = hooks();
  if (!h || h->state() != GAMESTATE::SIMULATING || !hip) return;
  // Comes before the checks below so that they see the grips as they are in this step.
  dropLostHolds();
  // False means that the run has no controller or has just hit its time limit; nothing more is
  // scored or posed in this step.
  if (!watchEnd(now() - startSimulateTime)) return;
  measureAirAndFlips();
  CheckState();
  // Runs after CheckState() on purpose: if the doll settles in this step, the damping written here
  // replaces the springs that a state change may have just set.
  watchStillness();
}

// Returns whether the rest of the step should run. Coming to rest does not stop the step; it is
// only reported to the hooks, which are told again in each step.
bool Doll::watchEnd(double t) {
  GameplayHooks* h = hooks();
  if (!h || !h->hasController()) return false;
  if (t > kMaxSimulateSeconds) {
    h->endGame();
    return false;
  }
  // The first second is left out so that a doll still gathering speed after the launch is not
  // reported as at rest.
  if (t > 1 && hip) {
    float s = hip->rigidbody ? hip->rigidbody->velocity().length() : 0;
    // A doll off the course falls with nothing left to land on: its dismount is over as
    // surely as one that came to rest. A slow doll still riding a vehicle that drives on
    // is carried somewhere yet.
    const DollVehicle* ride = holdVehicle() ? holdingVehicle() : nullptr;
    // A hip that stays on one spot while something keeps jolting it (a piston, a jet, a
    // hail of rocks, a ball it jiggles on) is held there, and held counts as at rest.
    // The spot is where the hip has been on average over the last second or so, so a
    // hip tossed up and down around one place stays near it.
    const Vec3 at = hip->transform().position();
    const double clock = now();
    // Share of the gap to the hip that the averaged spot closes per step. With a step of 0.02 s
    // and a follow time of 1 s it would be 0.02. The cap of 1 keeps a long step from overshooting
    // the hip.
    const float follow = std::min(1.0f, engine().time().fixedDeltaTime() / kHeldFollowSeconds);
    heldAt_ = heldAt_ + (at - heldAt_) * follow;
    const bool carried = ride && ride->driving();
    // Being carried, or straying beyond the radius, restarts the clock, so the hip must stay near
    // the spot without a break for kHeldSeconds.
    if (carried || distance(at, heldAt_) > kHeldRadius) heldSince_ = clock;
    const bool held = clock - heldSince_ > kHeldSeconds;
    // A held or off-course doll is reported with true outright, while a merely slow one passes on
    // whether the last pushed parts have slowed down too.
    if (held || h->outsideCourse(at)) {
      h->dollAtRest(true);
    } else if (s < kSettledSpeed && !carried) {
      h->dollAtRest(GetVelocityDollPart());
    } else {
      h->dollMoving();
    }
  }
  return true;
}

void Doll::measureAirAndFlips() {
  DollPart* h = hip.get();
  if (!h) return;
  // The hip and the grips hand this same list to their ground queries, so it must start each step
  // empty.
  checkGD.clear();
  bool wasGrounded = isGrounded;
  // A doll that lies still on the course is not flying, whatever it rests on (a trap, a
  // vehicle lying on a prop): only the ground counts as ground, but nothing falls that
  // slowly for long. (Past the course the stillness watch no longer weighs the parts, and
  // a doll falling into the void is as airborne as it gets.)
  GameplayHooks* hk = hooks();
  const bool restsOnCourse = lyingStill() && !(hk && hk->outsideCourse(h->transform().position()));
  isGrounded = restsOnCourse || h->CheckForGrounded(checkGD) || groundedThroughHolds();
  double t = now();
  if (!(wasGrounded && isGrounded)) {
    // Take-off restarts both the timer and the award count, so the air awards of each flight climb
    // from the first level again.
    if (wasGrounded && !isGrounded) {
      startAirTime = t;
      airCount = 0;
    }
    // Pays once for each half second or so in the air, a little more each time, and restarts the
    // timer. A flight of 1.6 s pays three times, with factors 1, 2 and 3, so six times
    // STICK_AIR_SCORE before rounding.
    if (!isGrounded && t - startAirTime > 0.5) {
      startAirTime = t;
      addScore(award::roundHalfEven((airCount + 1) * STICK_AIR_SCORE), SCORE_TYPE::AIR);
      airCount += 1;
    }
    if (!isGrounded) {
      // The 2 or 3 is drawn anew in every step, so the moment of the scream varies between
      // flights. Repeated calls do no harm, since Scream() ignores them while the voice is
      // playing.
      if (t - startAirTime > 0.1 && airCount == engine().random().rangeInclusive(2, 3))
        Scream(engine().random().range(minPitch, maxPitch));
      TotalAirTime += engine().time().fixedDeltaTime();
    }
  }
  // The sum is signed, so rocking back and forth cancels out and only turning that keeps to one
  // direction builds up to an award.
  if (RigidBody* body = h->rigidbody.get()) rotation += body->angularVelocity();
  if (std::abs(rotation) > 360) {
    rotation = 0;
    // The first flip pays factor 1, the second 2 and so on. Unlike the air count, this count is
    // not reset at take-off.
    addScore(award::roundHalfEven((TotalFlipCount + 1) * STICK_FLIP_SCORE), SCORE_TYPE::FLIP);
    TotalFlipCount += 1;
  }
}

void Doll::CheckState() {
  DollPart* h = hip.get();
  if (!h) return;
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  RigidBody* hipBody = h->rigidbody.get();
  Vec3 hipVelocity = hipBody ? hipBody->velocity() : Vec3{};

  bool nearVehicle = false;
  // onVehicle works as a latch set at the launch: once no vehicle body is near the hip it is
  // cleared, and later steps skip this search.
  if (onVehicle && world) {
    // Most colliders share a parent (the level, the doll, a vehicle): each parent is
    // asked once. Nothing can add or remove components while the list is walked.
    std::vector<std::pair<const GameObject*, bool>> parents;
    auto parentIsVehicleBody = [&parents](const GameObject& p) {
      for (const auto& [known, answer] : parents)
        if (known == &p) return answer;
      bool answer = isVehicleBody(p);
      parents.emplace_back(&p, answer);
      return answer;
    };
    for (Collider* c : world->overlapSphere(h->transform().position(), kOverlapVehicle)) {
      GameObject& obj = c->gameObject();
      Transform* parent = obj.transform().parent();
      if (isVehicleBody(obj) || (parent && parentIsVehicleBody(parent->gameObject()))) {
        nearVehicle = true;
        break;
      }
    }
    if (!nearVehicle) onVehicle = false;
  }

  DOLL_SIMULATE_STATE next;
  // Tested before everything else: a doll with a broken or lost head, or a torn trunk, goes limp
  // even on a vehicle or in mid-air.
  if (listedBroken("Head") || listedTorn("Head") || listedTorn("Chest") || listedTorn("Spine")) {
    next = DOLL_SIMULATE_STATE::RELAX;
  } else if (nearVehicle && (holdVehicle() || !holderJoints.empty())) {
    next = DOLL_SIMULATE_STATE::ON_VEHICLE;
  } else {
    bool groundAhead = isGrounded;
    DollPart* head = findPart("Head");
    if (!groundAhead && world && head) {
      // Looks where the head would be in half a second at the hip's present speed, so the doll
      // braces before it lands. At a velocity of (4, -10) the search is centred 2 units ahead of
      // the head and 5 below it.
      Vec3 ahead = head->transform().position() + hipVelocity * 0.5f;
      for (Collider* c : world->overlapSphere(ahead, kOverlapGroundAhead))
        if (c->gameObject().getComponent<Ground>()) {
          groundAhead = true;
          break;
        }
    }
    if (groundAhead)
      next = hipVelocity.length() > relaxVelocity ? DOLL_SIMULATE_STATE::GROUND_DEFEND : DOLL_SIMULATE_STATE::RELAX;
    else
      next = hipVelocity.y > 3 ? DOLL_SIMULATE_STATE::FLY_UP : DOLL_SIMULATE_STATE::FLY_DOWN;
  }
  // Springs are written on a change of state only, not in each step; what else overrides them must
  // call applyPosture() to bring them back, as watchStillness() does.
  if (next != state) {
    state = next;
    updateDollBehavior(next);
  }
}

void Doll::setPostureSprings(int column, float strength) {
  // Parts missing from the figure are skipped, so a template need not have every part in the
  // table.
  for (const PostureAngles& row : postureTable()) {
    DollPart* p = findPart(row.part);
    if (!p) continue;
    float angle = column == 0   ? row.groundDefend
                  : column == 1 ? row.flyUp
                  : column == 2 ? row.flyDownFirst
                                : row.flyDownSecond;
    p->SetSpring(strength, 0, angle);
  }
}

void Doll::updateDollBehavior(DOLL_SIMULATE_STATE newState) {
  state = newState;
  applyPosture();
}

void Doll::applyPosture() {
  // Cleared first so that leaving the falling state by any route stops update() from moving the
  // limbs.
  flyingDown = false;
  // While the doll is still, the damping stays in place. The new state has been stored already,
  // and its springs are applied when the doll stirs.
  if (stillness_.still()) return;
  switch (state) {
    case DOLL_SIMULATE_STATE::ON_VEHICLE:
      for (auto& r : order_)
        if (DollPart* p = r.get()) p->SetSpring(springForce * 2, 0);
      break;
    case DOLL_SIMULATE_STATE::GROUND_DEFEND: setPostureSprings(0, springForce); break;
    case DOLL_SIMULATE_STATE::FLY_UP: setPostureSprings(1, springForce); break;
    case DOLL_SIMULATE_STATE::FLY_DOWN:
      // No springs are set here; update() writes them from the next frame on, alternating between
      // the two falling poses.
      flyingDown = true;
      flyDownPhase = 0;
      break;
    case DOLL_SIMULATE_STATE::RELAX:
      for (auto& r : order_)
        if (DollPart* p = r.get()) p->SetSpring(springForce * 0.75f, 0, 0);
      break;
  }
}

void Doll::update() {
  GameplayHooks* h = hooks();
  if (!h || h->state() != GAMESTATE::SIMULATING) return;
  dropLostHolds();
  if (flyingDown) {
    flyDownPhase += engine().time().deltaTime();
    if (flyDownPhase > flyDownPhaseTime) flyDownPhase = 0;
    // The first half of the cycle uses column 2 and the second half column 3. With a phase time of
    // 0.6 s, 0.2 s selects column 2 and 0.4 s column 3, and past 0.6 s the cycle starts over.
    setPostureSprings(flyDownPhase < flyDownPhaseTime / 2 ? 2 : 3, springForce);
  }
  if (!holdVehicle()) {
    // The flag lets OnLetGoOfVehicle() run once, while stopEngine() below is called in each frame
    // without a grip. A doll that gripped nothing gets here in its first simulated frame.
    if (!letGoOfVehicle_) {
      letGoOfVehicle_ = true;
      OnLetGoOfVehicle();
    }
    if (DollVehicle* v = holdingVehicle()) v->stopEngine();
  }
}

// Adds up momentum as vectors and divides by the total mass, so limbs swinging against each other
// cancel: two parts of equal mass at +3 and -3 give 0. The result is also 0 when no part counts.
float Doll::centreOfMassSpeed() const {
  GameplayHooks* h = hooks();
  Vec3 momentum{};
  float mass = 0;
  for (const Ref<DollPart>& r : order_) {
    DollPart* p = r.get();
    RigidBody* body = p ? p->rigidbody.get() : nullptr;
    if (!body || body->isKinematic()) continue;
    // A part falling off the course never slows down.
    if (h && h->outsideCourse(p->transform().position())) continue;
    momentum += body->velocity() * body->mass();
    mass += body->mass();
  }
  return mass > 0 ? momentum.length() / mass : 0;
}

void Doll::watchStillness() {
  const double clock = now();
  const float speed = centreOfMassSpeed();
  // The springs rock the limbs of a doll on the floor, and a limp limb may drop over an
  // edge: only the doll as a whole tells whether it still goes somewhere.
  switch (stillness_.watch(speed, clock)) {
    case Stillness::Change::None:
      if (stillness_.still()) letOffCourseFall();
      return;
    case Stillness::Change::Stirred:
      // The parts get their own drag back before the springs return, since the posture is meant to
      // act on undamped bodies.
      dragAsStill(false);
      applyPosture();
      return;
    case Stillness::Change::Settled: break;
  }
  // Otherwise update() would go on writing falling poses over the damping set below.
  flyingDown = false;
  dragAsStill(true);
  for (auto& r : order_) {
    DollPart* p = r.get();
    HingeJoint* hinge = p ? p->partHingeJoint.get() : nullptr;
    RigidBody* own = p ? p->rigidbody.get() : nullptr;
    if (!hinge || !own) continue;
    // The damping follows the lighter of the two joined bodies, so that a small limb on a heavy
    // trunk is not overdamped: with inertias 0.2 and 0.05 the factor is 0.05.
    float inertia = own->inertia();
    if (RigidBody* other = hinge->connectedBody().get()) inertia = std::min(inertia, other->inertia());
    // A stiffness of 0 leaves pure damping: the joint resists turning but no longer pulls towards
    // an angle. The target angle is kept as it was.
    hinge->setSpring(JointSpring{0, kStillDampingRate * inertia, hinge->spring().targetPosition});
    hinge->setUseSpring(true);
  }
}

void Doll::dragAsStill(bool still) {
  // With nothing saved this does nothing, so StartSimulate() can call it without asking whether
  // the doll was still.
  if (!still) {
    for (const OwnDrag& own : ownDrags_)
      if (RigidBody* body = own.body.get()) {
        body->setDrag(own.drag);
        body->setAngularDrag(own.angularDrag);
        body->setSleepThreshold(own.sleepThreshold);
      }
    ownDrags_.clear();
    return;
  }
  // A filled list means the drag is already raised; saving again would record the raised values as
  // the parts' own and lose the real ones.
  if (!ownDrags_.empty()) return;
  GameplayHooks* h = hooks();
  for (auto& r : order_) {
    DollPart* p = r.get();
    RigidBody* body = p ? p->rigidbody.get() : nullptr;
    // A part falling off the course (torn off, or the whole doll) falls on as before.
    if (!body || (h && h->outsideCourse(p->transform().position()))) continue;
    ownDrags_.push_back({Ref<RigidBody>(*body), body->drag(), body->angularDrag(), body->sleepThreshold()});
    // Taking the larger value means a part that already has more drag than this is never loosened.
    body->setDrag(std::max(body->drag(), kStillLinearDrag));
    body->setAngularDrag(std::max(body->angularDrag(), kStillAngularDrag));
    // A threshold of 0 means never sleep, and stays so.
    if (body->sleepThreshold() > 0) body->setSleepThreshold(std::max(body->sleepThreshold(), kStillSleepThreshold));
  }
}

void Doll::letOffCourseFall() {
  GameplayHooks* h = hooks();
  if (!h) return;
  // Restores and forgets the parts that have left the course, and drops entries whose body is
  // gone. Forgotten parts are not touched again when the doll stirs.
  std::erase_if(ownDrags_, [h](const OwnDrag& own) {
    RigidBody* body = own.body.get();
    if (!body) return true;
    if (!h->outsideCourse(body->transform().position())) return false;
    body->setDrag(own.drag);
    body->setAngularDrag(own.angularDrag);
    body->setSleepThreshold(own.sleepThreshold);
    return true;
  });
}

bool Doll::GetVelocityDollPart() const {
  // A push that caught no doll part leaves nothing to wait for, and a part still moving
  // long after the push is caught in something (a torn limb wedged in a step, a doll
  // jiggling on a ball): the wait for it ends.
  if (now() - pushTime_ > kPushWaitSeconds) return true;
  for (const Ref<Collider>& r : colliderArrayDollPart) {
    Collider* c = r.get();
    // AddForceRandom() stores whatever colliders it found, so ground and props are sorted out
    // here.
    if (!c || !partOf(*c)) continue;
    RigidBody* body = c->attachedRigidbody();
    // A part that fell off the course never slows down; there is nothing to wait for.
    if (GameplayHooks* h = hooks(); h && h->outsideCourse(c->transform().position())) continue;
    if (body && body->velocity().length() >= kSettledSpeed) return false;
  }
  return true;
}

// --- the launch ----------------------------------------------------------------------------------

void Doll::StartSimulate(float amount, DollVehicle* v) {
  // The idle sound and the pose animation end first, so that neither goes on once physics moves
  // the parts.
  if (AudioSource* i = idle.get()) i->stop();
  if (DollAnima* a = anima.get()) a->disable();
  for (auto& r : order_) {
    DollPart* p = r.get();
    if (!p) continue;
    p->calibrateJoint();
    // Makes the part a direct child of the doll, so that a moving part no longer drags along the
    // limbs that hung below it.
    p->transform().setParent(&transform(), true);
  }
  // A second loop, so that all joints are calibrated and all parts reparented before the first
  // body starts to move.
  for (auto& r : order_)
    if (DollPart* p = r.get(); p && p->rigidbody) p->rigidbody->setKinematic(false);
  simulated = true;
  // The vehicle is stored as an Object and cast back in holdingVehicle(), which therefore returns
  // null if there was none.
  holdingVehicle_ = Ref<Object>(dynamic_cast<Object*>(v));
  if (v) {
    // The grips are made before the engine starts, so the doll is already attached when the
    // vehicle sets off.
    startHoldVehicle();
    v->startEngine(amount, *this);
    onVehicle = true;
  } else {
    AddArrowForce(amount);
    startAirTime = now();
  }
  // The time limit, the held-in-place check and the stillness watch all count from here, so values
  // left from before the launch cannot end the run early.
  startSimulateTime = now();
  heldSince_ = startSimulateTime;
  stillness_.reset(startSimulateTime);
  dragAsStill(false);
  if (hip) heldAt_ = hip->transform().position();
}

DollVehicle* Doll::holdingVehicle() const { return dynamic_cast<DollVehicle*>(holdingVehicle_.get()); }

void Doll::startHoldVehicle() {
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  DollVehicle* v = holdingVehicle();
  if (!world || !v) return;
  for (const Ref<GameObject>& holderRef : Holders) {
    GameObject* holder = holderRef.get();
    if (!holder) continue;
    Transform* partTransform = holder->transform().parent();
    if (!partTransform) continue;
    RigidBody* target = nullptr;
    for (Collider* c : world->overlapSphere(holder->transform().position(), kOverlapPush)) {
      // Without this the holder would find the doll's own hand first and tie the figure to itself.
      if (partOf(*c)) continue;
      target = c->attachedRigidbody();
      // The first collider that is no doll part decides; if it has no body, this holder grips
      // nothing.
      break;
    }
    if (!target) continue;
    auto& joint = partTransform->gameObject().addComponent<FixedJoint>();
    // The holder is a child of the part, so its local position is the grip point in the part's own
    // space.
    joint.setAnchor(holder->transform().localPosition());
    joint.setConnectedBody(target);
    // The vehicle scales the grip: a holder force of 800 with a multiple of 1.5 gives 1200, used
    // for both force and torque.
    float strength = holderBreakForce * static_cast<float>(v->holdMultiple);
    joint.setBreakForce(strength);
    joint.setBreakTorque(strength);
    joint.setEnablePreprocessing(false);
    holderJoints.emplace_back(joint);
    onVehicle = true;
  }
}

void Doll::AddArrowForce(float amount) {
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  GameObject* start = pushStart.get();
  GameObject* end = pushEnd.get();
  if (!world || !start || !end) return;
  Vec3 from = start->transform().position();
  std::vector<Collider*> found = world->overlapSphere(from, kOverlapPush);
  if (found.empty()) return;
  float r = engine().random().range(0.9f, 1.1f);
  // The distance between the two markers sets the strength as well as the direction. With markers
  // 2 units apart, a push force of 100, an amount of 1 and r at 1, the impulse is 2 * 100 * 0.25 =
  // 50.
  Vec3 impulse = (end->transform().position() - from) * (r * pushForce * amount * 0.25f);
  // The push goes out per collider, so a part with two colliders in range receives it twice.
  for (Collider* c : found)
    if (DollPart* p = partOf(*c); p && p->rigidbody) pushPart(*p->rigidbody, impulse, from);
  start->setActive(false);
}

void Doll::eject() {
  for (auto& r : holderJoints)
    if (FixedJoint* j = r.get()) {
      // Disabling takes effect at once, so holdVehicle() stops counting this joint no matter when
      // the destruction is carried out.
      j->setEnabled(false);
      scene().destroy(*j);
    }
  if (DollPart* h = hip.get(); h && h->rigidbody) h->rigidbody->addForce({0, kEjectImpulse, 0}, ForceMode::Impulse);
}

void Doll::ZOR_Pow(int dollId) {
  // Powers come in two kinds: gear whose skill is started, and boxes that are switched on. If the
  // template lacks the one needed, the call logs an error and does nothing else.
  auto start = [this, dollId](const Ref<DollSkill>& power) {
    if (DollSkill* p = power.get())
      p->StartSkill();
    else
      log::error("doll {}: no power gear for hero {}", id, dollId);
  };
  auto enable = [this, dollId](const Ref<BoxCollider>& box) {
    if (BoxCollider* b = box.get())
      b->setEnabled(true);
    else
      log::error("doll {}: no shower box for hero {}", id, dollId);
  };
  const HeroInfo* hero = findHero(dollId);
  if (!hero) return;
  switch (hero->power) {
    case HeroPower::RopeSwing: start(grappling); break;
    case HeroPower::GrapplingHook: start(grapplingHook); break;
    case HeroPower::BladeVolley: enable(explodingBladeShowerCol); break;
    case HeroPower::SpearVolley: enable(arrowShowerCol); break;
    case HeroPower::ShieldThrow: start(shieldShower); break;
    // Nothing has to be started on the doll for this power.
    case HeroPower::DoubleScore: return;
  }
  const bool rope = hero->power == HeroPower::RopeSwing || hero->power == HeroPower::GrapplingHook;
  if (rope && DollPart::soundSetting())
    if (AudioSource* s = skill.get(); s && !skillClip.empty()) s->playOneShot(skillClip);
}

void Doll::AddForceRandom(float amount, Vec3 posOverlap, Vec3 direct) {
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  if (!world) return;
  std::vector<Collider*> found = world->overlapSphere(posOverlap, kOverlapPush);
  // The list and the time are updated even when nothing was found, so GetVelocityDollPart() judges
  // the latest push and never waits for parts of an earlier one.
  colliderArrayDollPart.clear();
  for (Collider* c : found) colliderArrayDollPart.emplace_back(*c);
  pushTime_ = now();
  if (found.empty()) return;
  float r = engine().random().range(0.9f, 1.1f);
  Vec3 impulse = direct * (r * pushForce * amount * 0.25f);
  GameObject* start = pushStart.get();
  for (Collider* c : found) {
    DollPart* p = partOf(*c);
    if (!p || !p->rigidbody) continue;
    // The push acts at the start marker, which still has a position after AddArrowForce() hides
    // it; without a marker it acts at the part's own position.
    Vec3 at = start ? start->transform().position() : p->transform().position();
    pushPart(*p->rigidbody, impulse, at);
  }
}

bool Doll::holdVehicle() const {
  // A grip counts only while its joint exists, is enabled and unbroken, and the body at the other
  // end is alive. One such grip is enough.
  for (const Ref<FixedJoint>& r : holderJoints)
    if (FixedJoint* j = r.get(); j && j->enabled() && !j->broken() && j->connectedBody()) return true;
  return false;
}

bool Doll::groundedThroughHolds() {
  // Hands gripping a vehicle touch it as surely as a seat does: a doll hanging from a
  // vehicle that stands on the ground is not in the air.
  for (const Ref<FixedJoint>& r : holderJoints) {
    FixedJoint* j = r.get();
    if (!j || !j->enabled() || j->broken()) continue;
    RigidBody* held = j->connectedBody().get();
    GroundDetector* gd = held ? held->gameObject().getComponent<GroundDetector>() : nullptr;
    if (gd && gd->CheckForGrounded(checkGD)) return true;
  }
  return false;
}

void Doll::dropLostHolds() {
  // A joint whose other body was destroyed (a rocket that blew up) stays out of the
  // simulation for good; it holds nothing and goes like an ejected hold.
  for (const Ref<FixedJoint>& r : holderJoints) {
    FixedJoint* j = r.get();
    // A non-zero id with no living body means that the joint was connected and its body has since
    // been destroyed. A joint that never had a body is left alone.
    if (!j || !j->connectedBody().id() || j->connectedBody()) continue;
    j->setEnabled(false);
    scene().destroy(*j);
  }
}

// --- poses ---------------------------------------------------------------------------------------

void Doll::playPose(const std::string& prefix, int index) {
  if (DollAnima* a = anima.get()) a->playPose(prefix, index);
}

void Doll::loadPose(const std::string& prefix, int index) {
  // A new prefix starts at its first pose whatever index was passed: with "Car" saved,
  // loadPose("Bike", 3) plays Bike 0, and the same call again plays Bike 3.
  if (prefix != savedPrefix) index = 0;
  savedPrefix = prefix;
  currentPose = index;
  playPose(savedPrefix, currentPose);
}

void Doll::loadPose(const std::string& prefix) {
  if (prefix != savedPrefix) currentPose = 0;
  savedPrefix = prefix;
  playPose(savedPrefix, currentPose);
}

void Doll::nextPose() {
  DollAnima* a = anima.get();
  currentPose += 1;
  // Running past the last pose, or having no animator, wraps round to pose 0.
  if (!a || !a->checkHasPose(savedPrefix, currentPose)) currentPose = 0;
  playPose(savedPrefix, currentPose);
}

void Doll::prevPose() {
  DollAnima* a = anima.get();
  currentPose -= 1;
  // Stepping back from 0 gives -1, which wraps to the last pose: if getMaxPose() returns 4, that
  // is index 3. The max keeps the index at 0 for a prefix without poses.
  if (!a || !a->checkHasPose(savedPrefix, currentPose))
    currentPose = a ? std::max(0, a->getMaxPose(savedPrefix) - 1) : 0;
  playPose(savedPrefix, currentPose);
}

void Doll::nextPoseEditor(int doll) {
  DollAnima* a = anima.get();
  if (!a) return;
  Random& random = engine().random();
  int index = random.rangeInclusive(0, 2);
  const std::vector<std::string>& prefixes = doll != 0 ? kEditorPrefixNotDefault : kEditorPrefixDefault;
  const std::string& prefix = prefixes[static_cast<size_t>(random.range(0, static_cast<int>(prefixes.size()) - 1))];
  // Some prefixes may have fewer than three poses; the first one is the fallback. The saved prefix
  // and pose stay as they were, so nextPose() is not affected.
  if (!a->checkHasPose(prefix, index)) index = 0;
  a->playPose(prefix, index);
}

// --- parts ---------------------------------------------------------------------------------------

DollPart* Doll::getPart(std::string_view partName) const {
  auto it = parts.find(partName);
  // A missing name is treated as an error and logged; findPart() is the quiet choice for parts
  // that may be absent. The result can also be null if the part has been destroyed since awake().
  if (it == parts.end()) {
    log::error("Doll '{}': no part named '{}'", gameObject().name(), partName);
    return nullptr;
  }
  return it->second.get();
}

DollPart* Doll::findPart(std::string_view pName) const {
  for (auto& r : order_)
    if (DollPart* p = r.get(); p && p->gameObject().name() == pName) return p;
  return nullptr;
}

std::vector<DollPart*> Doll::allParts() const {
  std::vector<DollPart*> out;
  for (auto& r : order_)
    if (DollPart* p = r.get()) out.push_back(p);
  return out;
}

void Doll::IngnoreCollider(Collider& c) {
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  if (!world) return;
  // Covers the colliders the parts have at the time of the call; any added later would still
  // collide with c.
  for (auto& r : order_)
    if (DollPart* p = r.get())
      for (Collider* own : p->gameObject().getComponents<Collider>()) world->ignoreCollision(*own, c);
}

void Doll::NoVelocity() {
  // Stops linear motion only; a spinning part keeps its spin.
  for (auto& r : order_)
    if (DollPart* p = r.get(); p && p->rigidbody) p->rigidbody->setVelocity({});
}

void Doll::FreezeDoll() {
  for (auto& r : order_)
    if (DollPart* p = r.get(); p && p->rigidbody) {
      // Raises or lowers drag to a fixed value instead of stopping the parts, so they slow down
      // gradually.
      p->rigidbody->setDrag(0.4f);
      p->rigidbody->setAngularDrag(0.4f);
    }
}

void Doll::SetFace(const std::string& image, float aspectRatio) {
  if (GameObject* face = dollCustomFace.get()) face->setActive(!image.empty());
  if (SpriteRenderer* r = dollFace.get()) r->sprite = image;
  faceAspectRatio = aspectRatio;
}

void Doll::Scream(float) {
  // The drawn pitch is not applied: the voice follows the time scale (slow motion lowers it).
  AudioSource* s = scream.get();
  if (!allowSound || !DollPart::soundSetting() || !s || s->isPlaying() || listedTorn("Head")) return;
  s->volume = 0.7f;
  s->play();
}

void Doll::StopScream() {
  if (AudioSource* s = scream.get(); s && s->isPlaying()) s->stop();
}

Transform* Doll::transformToFollow() const {
  DollPart* spine = findPart("Spine");
  return spine ? &spine->transform() : nullptr;
}

// Reads the broken list alone; a torn head is recorded in the other list.
bool Doll::IsAlive() const { return !listedBroken("Head"); }

GameObject* Doll::tearSprayTemplate() const {
  // An empty name means that no spray is wanted and passes quietly, while a name that matches no
  // template is logged.
  if (tearSpray.empty()) return nullptr;
  Engine& e = const_cast<Doll*>(this)->engine();
  GameObject* t = e.templates().find(tearSpray);
  if (!t) log::error("Doll '{}': no tear-spray template '{}'", gameObject().name(), tearSpray);
  return t;
}

// --- events ---------------------------------------------------------------------------------------

void Doll::OnPartHit(int damage, DollPart& part) {
  const std::string& name = part.gameObject().name();
  if (DollPart::soundSetting() && allowSound && (name == "Head" || name == "Chest"))
    if (AudioSource* o = ouch.get()) o->play();
  // Each hit scores, even with sound off or on a part that makes no cry.
  addScore(damage, SCORE_TYPE::DAMAGE);
}

void Doll::OnPartBreak(int damage, DollPart& part) {
  addScore(damage, SCORE_TYPE::BONEBREAK);
  const std::string& name = part.gameObject().name();
  // The name is listed once, though each break scores. A listed "Head" makes CheckState() choose
  // the limp state and IsAlive() return false.
  if (!listedBroken(name)) listBreakPart.push_back(name);
}

void Doll::OnPartTear(DollPart& part) {
  const std::string& name = part.gameObject().name();
  // A scream already under way has to be cut here, because Scream() checks for a torn head only
  // when it starts one.
  if (name == "Head") StopScream();
  if (!listedTorn(name)) listTearedPart.push_back(name);
  // Counted after the name is added, so the first part torn off is scored with n = 1, the second
  // with n = 2.
  int n = static_cast<int>(listTearedPart.size());
  addScore(award::dismember(part.partDamageMulti, n), SCORE_TYPE::DISMEMBER);
}

void Doll::OnGameTimeChange(float timeScale) {
  // The time scale is used directly as the pitch, so at half speed the voices play at pitch 0.5.
  // The idle and skill sounds keep theirs.
  if (AudioSource* s = scream.get()) s->setPitch(timeScale);
  if (AudioSource* o = ouch.get()) o->setPitch(timeScale);
  for (auto& r : order_)
    if (DollPart* p = r.get()) p->ChangePitch(timeScale);
}

}  // namespace rf
