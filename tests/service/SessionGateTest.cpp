/*
 * Checks how a SessionGate decides which sessions come in, which waiting session is ended to make
 * room, which newcomers are held for another try and when the acceptor should wait. Each table row
 * is a small script of steps played against a fresh gate. GateScene turns the names in a script
 * into the keys and callbacks the gate works with, and moves a clock of its own, so the timing
 * rules are tested without sleeping. The gate's callbacks write to one event list; the steps
 * before the last only build the situation, and the last step's answer and events are what is
 * compared.
 */
#include "service/hub/SessionGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veskar::service {
namespace {

using namespace std::chrono_literals;

// What a row does to the gate: a session comes in, is heard from, is being answered, waits
// again after an answer or ends; time passes; a newcomer is held; the acceptor asks.
struct GateStep {
    // The operations enter, hold, turnsAway, full and roomOr give a yes or no; the others give no
    // answer, so a row that ends with one of them expects nullopt.
    enum class Op { enter, heard, answering, answered, leave, pass, hold, turnsAway, full, roomOr };
    Op op;
    std::string name;
    // An empty user with pid 0 stands for running without caller checks. No share per user applies
    // then: with three places and a share of one, a second such session still comes in.
    std::string user;
    std::uint32_t pid = 0;
    // Used by the pass step alone.
    std::chrono::milliseconds time{0};
};

// This and the following helpers let a table row read as a short script. The braces fill GateStep
// by position, so a new or moved field there means changing all of them.
GateStep in(std::string name, std::string user, std::uint32_t pid)
{
    return {GateStep::Op::enter, std::move(name), std::move(user), pid, {}};
}
GateStep heard(std::string name)
{
    return {GateStep::Op::heard, std::move(name), {}, 0, {}};
}
GateStep answering(std::string name)
{
    return {GateStep::Op::answering, std::move(name), {}, 0, {}};
}
// Needs only the name, because the scene remembers user and pid from the enter step. A row must
// therefore have let the session in under that name first; the same goes for out().
GateStep answered(std::string name)
{
    return {GateStep::Op::answered, std::move(name), {}, 0, {}};
}
GateStep out(std::string name)
{
    return {GateStep::Op::leave, std::move(name), {}, 0, {}};
}
// Moves the clock without calling the gate, so the effect of the elapsed time shows at the next
// step that asks it something.
GateStep pass(std::chrono::milliseconds time)
{
    return {GateStep::Op::pass, {}, {}, 0, time};
}
// Carries user and pid itself, since a newcomer may be held in a row without having tried to enter
// before.
GateStep hold(std::string name, std::string user, std::uint32_t pid)
{
    return {GateStep::Op::hold, std::move(name), std::move(user), pid, {}};
}
// Has no name because the question is about a caller who has no session or held entry yet.
GateStep turnsAway(std::string user, std::uint32_t pid)
{
    return {GateStep::Op::turnsAway, {}, std::move(user), pid, {}};
}
GateStep full()
{
    return {GateStep::Op::full, {}, {}, 0, {}};
}
GateStep roomOr()
{
    return {GateStep::Op::roomOr, {}, {}, 0, {}};
}

// A gate whose clock moves only when a step says so, its sessions and newcomers known by name,
// and what it did: "ended <session>", "retried <newcomer>", "resumed" (the acceptor's call).
class GateScene {
public:
    // The gate's clock reads m_now through this, so a scene must stay where it was built; a copy
    // or a moved scene would leave the gate reading the old object.
    explicit GateScene(const SessionGate::Settings& settings) : m_gate([this] { return m_now; })
    {
        m_gate.configure(settings);
    }

    // The step's answer, when it has one.
    std::optional<bool> run(const GateStep& step)
    {
        switch (step.op) {
        case GateStep::Op::enter:
            // Stored before the gate has answered, so a refused newcomer is remembered too. The
            // answered and leave steps look the name up with at(), which throws when a row forgot
            // to enter it.
            m_callers[step.name] = {step.user, step.pid};
            return m_gate.enter(step.user, step.pid, key(step.name), note("ended " + step.name));
        case GateStep::Op::heard:
            // Being heard from matters before the grace is over: the session may then make way for
            // another process at once, while a newcomer of its own process still has to wait.
            m_gate.heardFrom(key(step.name));
            return std::nullopt;
        case GateStep::Op::answering:
            // From here until the answered step the session cannot be ended to make room, however
            // old it is.
            m_gate.stopWaiting(key(step.name));
            return std::nullopt;
        case GateStep::Op::answered: {
            const auto& [user, pid] = m_callers.at(step.name);
            // User, pid and callback are handed over again as on entering. The event text is the
            // same as the one from enter, so rows read alike whichever callback ran.
            m_gate.startWaiting(key(step.name), user, pid, true, note("ended " + step.name));
            return std::nullopt;
        }
        case GateStep::Op::leave:
            m_gate.leave(m_callers.at(step.name).first, key(step.name));
            return std::nullopt;
        case GateStep::Op::pass:
            m_now += step.time;
            return std::nullopt;
        case GateStep::Op::hold:
            // The gate may run this callback before hold returns: when a place has become possible
            // in the meantime, the step answers true and leaves "retried n" at once.
            return m_gate.hold(key(step.name), step.user, step.pid, note("retried " + step.name));
        case GateStep::Op::turnsAway:
            return m_gate.turnsAway(step.user, step.pid);
        case GateStep::Op::full:
            return m_gate.full();
        case GateStep::Op::roomOr:
            // The callback is for later: in the last row it runs during the out step, after roomOr
            // has returned.
            return m_gate.roomOr(note("resumed"));
        }
        return std::nullopt;
    }

    // Hands the list over and leaves an empty one behind, so each call gives just the events since
    // the one before.
    std::vector<std::string> takeEvents() { return std::exchange(m_events, {}); }

private:
    // The address of the map entry serves as the identity of a session or newcomer, and the char
    // in it is never read. Entries of a std::map do not move when others are added, so one name
    // gives the same key for the whole scene; a container that moves its elements would break
    // this.
    const void* key(const std::string& name) { return &m_keys[name]; }
    // The callback owns its text but refers to the scene, so it must not outlive it.
    std::function<void()> note(std::string event)
    {
        return [this, event = std::move(event)] {
            m_events.push_back(event);
        };
    }

    std::chrono::steady_clock::time_point m_now{};
    std::map<std::string, char> m_keys;
    std::map<std::string, std::pair<std::string, std::uint32_t>> m_callers;
    std::vector<std::string> m_events;
    // Declared last so that it is destroyed first, while the event list its callbacks write to
    // still exists; the clock value it reads is likewise set up before it.
    SessionGate m_gate;
};

// When all places are taken, a newcomer takes the busiest user's place only if that does not just
// swap the lead. With alice at 2 and bob at 1, letting bob in at her cost would give 1 and 2, so
// b1 ends instead. With alice at 3 and bob at 1 it gives 2 and 2, so a1 ends. If bob has no
// session that is waiting, because all are being answered, alice's is taken after all.
TEST(SessionGate, EachRuleOfAdmission)
{
    // Sessions old enough for any newcomer to end, once heard from.
    constexpr auto kPastGrace = 200ms;
    // Eight places, two per user.
    const SessionGate::Settings shares{8, 2, 100ms};
    // Four places, which one user may fill.
    const SessionGate::Settings places{4, 4, 100ms};
    // Two places, two held newcomers at most.
    const SessionGate::Settings two{2, 2, 100ms};
    struct GateCase {
        const char* name;
        // In order: places in all, places for one user, and the grace a new session gets. The
        // number of places also limits how many newcomers are held.
        SessionGate::Settings settings;
        // All but the last step make the scene; what the gate did is looked at for the last.
        std::vector<GateStep> steps;
        // Left as nullopt when the last step has no answer, which is not the same as false.
        std::optional<bool> answer;
        // In the order they happened; empty means the gate must call nobody. In the row with three
        // held newcomers, hearing from a1 gives just "retried n2": n1 is of the session's own
        // process and has to wait for the grace, and n3 stands behind n2.
        std::vector<std::string> events;
    };
    // The grace rows meet the limit exactly. With a1 entering at 0 ms and a2 at 10 ms, a further
    // 89 ms makes a1 99 ms old and it stays; a further 90 ms makes it 100 ms old, which is enough
    // for it to be ended, while a2 at 90 ms is still protected. Rows that are not about youth pass
    // 200 ms, twice the grace.
    const std::vector<GateCase> cases = {
        // A user at its share.
        {"a newcomer of a user at its share ends the user's session that has waited longest", shares,
            {in("a1", "alice", 1), pass(10ms), in("a2", "alice", 1), heard("a2"), heard("a1"), pass(kPastGrace),
                in("n", "alice", 2)},
            true, {"ended a1"}},
        {"a session heard from is ended before one that has only been silent", shares,
            {in("a1", "alice", 1), pass(10ms), in("a2", "alice", 1), heard("a2"), pass(kPastGrace),
                in("n", "alice", 2)},
            true, {"ended a2"}},
        {"a newcomer of a user whose sessions are all being answered does not come in", shares,
            {in("a1", "alice", 1), in("a2", "alice", 1), answering("a1"), answering("a2"), pass(kPastGrace),
                in("n", "alice", 2)},
            false, {}},
        {"a user's share does not keep out another user", shares,
            {in("a1", "alice", 1), in("a2", "alice", 1), in("n", "bob", 1)}, true, {}},
        {"a session just accepted keeps its place until the grace has passed", shares,
            {in("a1", "alice", 1), pass(10ms), in("a2", "alice", 1), pass(89ms), in("n", "alice", 2)}, false, {}},
        {"a silent session may be ended once the grace has passed", shares,
            {in("a1", "alice", 1), pass(10ms), in("a2", "alice", 1), pass(90ms), in("n", "alice", 2)}, true,
            {"ended a1"}},
        // A process's own young sessions.
        {"a session keeps its place against its own process's newcomer for the grace", shares,
            {in("a1", "alice", 1), pass(10ms), in("a2", "alice", 1), heard("a1"), heard("a2"), pass(89ms),
                in("n", "alice", 1)},
            false, {}},
        {"another process of the user ends a young session heard from", shares,
            {in("a1", "alice", 1), pass(10ms), in("a2", "alice", 1), heard("a1"), heard("a2"), pass(89ms),
                in("n", "alice", 2)},
            true, {"ended a1"}},
        {"a process ends its own session once the grace has passed", shares,
            {in("a1", "alice", 1), pass(10ms), in("a2", "alice", 1), heard("a1"), heard("a2"), pass(90ms),
                in("n", "alice", 1)},
            true, {"ended a1"}},
        // Every place taken: who makes way.
        {"a newcomer of another user ends the busiest user's session", places,
            {in("a1", "alice", 1), pass(1ms), in("a2", "alice", 1), in("a3", "alice", 1), in("b1", "bob", 1),
                heard("a1"), heard("a2"), heard("a3"), heard("b1"), pass(kPastGrace), in("n", "carol", 1)},
            true, {"ended a1"}},
        {"two users taking turns: one that would only take the lead ends its own user's session", places,
            {in("a1", "alice", 1), in("a2", "alice", 1), in("b1", "bob", 1), in("c1", "carol", 1), heard("a1"),
                heard("a2"), heard("b1"), heard("c1"), pass(kPastGrace), in("n", "bob", 2)},
            true, {"ended b1"}},
        {"two users taking turns: one as busy as the busiest ends its own user's session", places,
            {in("a1", "alice", 1), pass(1ms), in("a2", "alice", 1), in("b1", "bob", 1), pass(1ms), in("b2", "bob", 1),
                heard("a1"), heard("a2"), heard("b1"), heard("b2"), pass(kPastGrace), in("n", "bob", 2)},
            true, {"ended b1"}},
        {"a user two behind the busiest takes the busiest user's place", places,
            {in("a1", "alice", 1), pass(1ms), in("a2", "alice", 1), in("a3", "alice", 1), in("b1", "bob", 1),
                heard("a1"), heard("a2"), heard("a3"), heard("b1"), pass(kPastGrace), in("n", "bob", 2)},
            true, {"ended a1"}},
        {"one that would only take the lead, with none of its user's sessions waiting, takes the busiest's", places,
            {in("a1", "alice", 1), pass(1ms), in("a2", "alice", 1), in("b1", "bob", 1), pass(1ms), in("b2", "bob", 1),
                answering("b1"), answering("b2"), heard("a1"), heard("a2"), pass(kPastGrace), in("n", "bob", 2)},
            true, {"ended a1"}},
        {"one that would only take the lead waits for its own process's young session", places,
            {in("a1", "alice", 1), in("a2", "alice", 1), heard("a1"), heard("a2"), pass(kPastGrace), in("b1", "bob", 1),
                in("b2", "bob", 1), heard("b1"), heard("b2"), in("n", "bob", 1)},
            false, {}},
        {"without caller checks no share applies", {3, 1, 100ms}, {in("s1", "", 0), in("n", "", 0)}, true, {}},
        {"without caller checks a newcomer ends the oldest session once every place is taken", {2, 1, 100ms},
            {in("s1", "", 0), pass(10ms), in("s2", "", 0), pass(kPastGrace), in("n", "", 0)}, true, {"ended s1"}},
        // Held newcomers.
        {"a newcomer that finds only young sessions is held", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), in("n", "bob", 1), hold("n", "bob", 1)}, true, {}},
        {"no more newcomers are held than there are places", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), hold("n1", "bob", 1), hold("n2", "bob", 2),
                hold("n3", "bob", 3)},
            false, {}},
        {"a newcomer is turned away at once when the held list is full", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), hold("n1", "bob", 1), hold("n2", "bob", 2),
                turnsAway("bob", 3)},
            true, {}},
        {"a newcomer is not turned away while the held list has room", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), hold("n1", "bob", 1), turnsAway("bob", 2)}, false, {}},
        {"a newcomer is not turned away when a session may make way for it", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), hold("n1", "alice", 1), hold("n2", "alice", 1), heard("a1"),
                turnsAway("bob", 1)},
            false, {}},
        {"a newcomer that could come in by the time it is held is tried again at once", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), in("n", "bob", 1), heard("a1"), hold("n", "bob", 1)}, true,
            {"retried n"}},
        {"a held newcomer is tried again once a session it may end is heard from", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), hold("n", "bob", 1), heard("a1")}, std::nullopt,
            {"retried n"}},
        {"a held newcomer is tried again once a session waits after its answer", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), answering("a1"), hold("n", "bob", 1), answered("a1")},
            std::nullopt, {"retried n"}},
        {"a held newcomer is tried again once a session ends", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), hold("n", "bob", 1), out("a1")}, std::nullopt, {"retried n"}},
        {"only the first held newcomer that could come in is tried; one of the sessions' own process stays held",
            {3, 3, 100ms},
            {in("a1", "alice", 1), in("a2", "alice", 1), in("a3", "alice", 1), hold("n1", "alice", 1),
                hold("n2", "bob", 1), hold("n3", "carol", 1), heard("a1")},
            std::nullopt, {"retried n2"}},
        // The acceptor.
        {"callers wait in the backlog while every session is being answered", two,
            {in("a1", "alice", 1), in("a2", "bob", 1), answering("a1"), answering("a2"), full()}, true, {}},
        {"callers are taken while a session may make way", two,
            {in("a1", "alice", 1), in("a2", "bob", 1), heard("a1"), full()}, false, {}},
        {"callers wait while the held list is full and no session may make way yet", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), hold("n1", "bob", 1), hold("n2", "bob", 2), full()}, true, {}},
        {"callers are taken again once the grace of the sessions has passed", two,
            {in("a1", "alice", 1), in("a2", "alice", 1), hold("n1", "bob", 1), hold("n2", "bob", 2), pass(100ms),
                full()},
            false, {}},
        {"the acceptor waiting for room is called once a session ends", two,
            {in("a1", "alice", 1), in("a2", "bob", 1), answering("a1"), answering("a2"), roomOr(), out("a1")},
            std::nullopt, {"resumed"}},
    };
    for (const GateCase& c : cases) {
        // A new scene for each row, so no clock value, session or held newcomer carries over.
        GateScene scene(c.settings);
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty list. The answers of these steps are dropped, so a mistake in the set-up shows
        // only through the last step.
        for (std::size_t i = 0; i + 1 < c.steps.size(); ++i) {
            scene.run(c.steps[i]);
        }
        // Clears what the set-up caused, so that the comparison below sees the last step alone.
        scene.takeEvents();
        // Needs at least one step in the row. It has to run before the events are taken in the
        // next statement, since it is what produces them.
        EXPECT_EQ(scene.run(c.steps.back()), c.answer) << c.name;
        EXPECT_EQ(scene.takeEvents(), c.events) << c.name;
    }
}

}  // namespace
}  // namespace veskar::service
