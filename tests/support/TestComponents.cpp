#include "tests/support/TestComponents.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

namespace testing_support {

// The reference is to the one list itself, so a caller can also clear it.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// rfind at position 0 can match only at the start: "hud.mark" finds "hud.mark boom" but no entry
// that has it further in.
std::vector<std::string> journalWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

void Spy::onCreate() {
    journal().push_back(label + ".create");
}
void Spy::onActivate() {
    journal().push_back(label + ".activate");
}
void Spy::onDeactivate() {
    journal().push_back(label + ".deactivate");
}
void Spy::onStart() {
    journal().push_back(label + ".start");
    onStarted.invoke();
}
void Spy::onFrame() {
    if (logFrames) journal().push_back(label + ".frame");
}
void Spy::onLateFrame() {
    if (logFrames) journal().push_back(label + ".late");
}
void Spy::onPhysicsStep() {
    if (logFrames) journal().push_back(label + ".step");
}
void Spy::onDestroy() {
    journal().push_back(label + ".destroy");
}
void Spy::Mark(std::string text) {
    journal().push_back(label + ".mark " + text);
}
void Spy::Ping() {
    ++pings;
    journal().push_back(label + ".ping");
}

void Ticker::onStart() {
    startRoutine(Tick());
    startRoutine(EndOfFrameOnce());
}

engine::Routine Ticker::Tick() {
    for (;;) {
        // Both fields are read again on each pass, so a change takes effect with the next wait.
        // The first tick comes after a full interval.
        if (useRealTime)
            co_await engine::WaitRealSeconds{interval};
        else
            co_await engine::WaitSeconds{interval};
        ++ticks;
        journal().push_back("tick " + std::to_string(ticks));
    }
}

engine::Routine Ticker::EndOfFrameOnce() {
    co_await engine::EndOfFrame{};
    journal().push_back("eof");
}

void Linker::Spawn() {
    // The new object becomes a child of this one; a null result is journaled as a failure.
    engine::GameObject* o = engine::SceneLoader::instantiate(world(), prefab, gameObject());
    journal().push_back(o ? "spawned " + o->name() : std::string("spawn failed"));
}

void StoreUser::onStart() {
    auto& store = world().system<engine::PrefsSystem>();
    // Raises the stored count by one per start, so a value that was kept shows up as a higher
    // number next time.
    runs = store.getInt("runs") + 1;
    store.setInt("runs", runs);
}

void StoreUser::Save() {
    world().system<engine::PrefsSystem>().setFloat(key, value);
}

namespace {
template <class T>
void addSpy(engine::ComponentRegistry& r, const char* name, int order) {
    r.add<T>(name)
        .order(order)
        .field("label", &T::label)
        .field("logFrames", &T::logFrames)
        .field("onStarted", &T::onStarted)
        .field("pings", &T::pings)
        .method("Mark", &T::Mark)
        .method("Ping", &T::Ping);
}
}  // namespace

void registerTestComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = engine::ComponentRegistry::instance();
    addSpy<Spy>(r, "TestSpy", 0);
    addSpy<EarlySpy>(r, "TestEarlySpy", -100);
    addSpy<LateSpy>(r, "TestLateSpy", 100);
    r.add<Linker>("TestLinker")
        .field("target", &Linker::target)
        .field("spy", &Linker::spy)
        .field("list", &Linker::list)
        .field("prefab", &Linker::prefab)
        .field("offset", &Linker::offset)
        .field("tint", &Linker::tint)
        .field("mask", &Linker::mask)
        .field("onFire", &Linker::onFire)
        .method("Fire", &Linker::Fire)
        .method("Spawn", &Linker::Spawn);
    r.add<StoreUser>("TestStoreUser")
        .field("key", &StoreUser::key)
        .field("value", &StoreUser::value)
        .field("runs", &StoreUser::runs)
        .method("Save", &StoreUser::Save);
    r.add<Ticker>("TestTicker")
        .field("interval", &Ticker::interval)
        .alias("Interval")
        .field("useRealTime", &Ticker::useRealTime)
        .field("ticks", &Ticker::ticks);
}

}  // namespace testing_support
