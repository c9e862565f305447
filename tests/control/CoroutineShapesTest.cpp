// The statements around co_await that GCC 12 compiles wrongly, and the ones it gets right, on
// the project's task type. CONTRIBUTING.md's coroutine rules are written from these cases.
#include <QCoro/QCoroTask>
#include <QString>

#include <gtest/gtest.h>

#include <coroutine>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veskar {
namespace {

/// How many objects of a kind were made and how many ended: equal when each ended once.
struct Census {
    int made = 0;
    int ended = 0;
};

/// Counts itself in a census. It owns nothing, so a second destruction only shows in the count.
class Counted {
public:
    Counted(Census& census, int value) : m_census(&census), m_value(value) { ++m_census->made; }
    Counted(const Counted& other) : m_census(other.m_census), m_value(other.m_value) { ++m_census->made; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { ++m_census->ended; }

    int value() const { return m_value; }

private:
    Census* m_census;
    int m_value;
};

/// An aggregate whose member must be destroyed.
struct Bundle {
    Counted counted;
};

/// An awaiter made by aggregate initialisation.
struct BundleAwaiter {
    Counted counted;
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept { }
    int await_resume() const noexcept { return counted.value(); }
};

/// Suspends the awaiting coroutine until the test resumes it, so every wait really waits.
class Pause {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const { held().push_back(waiting); }
    void await_resume() const noexcept { }

    static void resumeAll()
    {
        while (!held().empty()) {
            const std::coroutine_handle<> next = held().front();
            held().erase(held().begin());
            next.resume();
        }
    }

private:
    static std::vector<std::coroutine_handle<>>& held()
    {
        static std::vector<std::coroutine_handle<>> waiting;
        return waiting;
    }
};

QCoro::Task<int> number(int value)
{
    co_await Pause{};
    co_return value;
}

QCoro::Task<int> valueOf(Counted counted)
{
    co_await Pause{};
    co_return counted.value();
}

QCoro::Task<int> valueOfReferenced(const Counted& counted)
{
    co_await Pause{};
    co_return counted.value();
}

QCoro::Task<int> valueOfBundle(Bundle bundle)
{
    co_await Pause{};
    co_return bundle.counted.value();
}

QCoro::Task<int> valueOfCall(std::function<int()> call)
{
    co_await Pause{};
    co_return call();
}

QCoro::Task<int> lengthOf(QString text)
{
    co_await Pause{};
    co_return static_cast<int>(text.size());
}

QCoro::Task<int> failsWith(Counted counted)
{
    co_await Pause{};
    throw std::runtime_error(std::to_string(counted.value()));
}

Counted made(Census& census, int value)
{
    return Counted(census, value);
}

Bundle bundled(Census& census, int value)
{
    return Bundle{Counted(census, value)};
}

/// A text whose characters live on the heap, shared with the copies.
QString sharedText()
{
    static const QString text = QString::number(1234567890).repeated(4);
    return text;
}

bool yes()
{
    return !sharedText().isEmpty();
}

struct ShapeCase {
    const char* name;
    std::function<QCoro::Task<int>(Census&)> run;
    int expected;
};

struct ShapeResult {
    int value = -1;
    Census census;
};

ShapeResult runShape(const ShapeCase& shape)
{
    ShapeResult result;
    bool ended = false;
    auto driver = [](const ShapeCase& s, ShapeResult& r, bool& e) -> QCoro::Task<void> {
        r.value = co_await s.run(r.census);
        e = true;
    }(shape, result, ended);
    Pause::resumeAll();
    EXPECT_TRUE(ended) << shape.name;
    return result;
}

// Shapes the compiler gets right: no named local is needed for them.
const ShapeCase kSoundShapes[] = {
    {"a temporary task", [](Census&) -> QCoro::Task<int> { co_return co_await number(1); }, 1},
    {"a temporary argument", [](Census& c) -> QCoro::Task<int> { co_return co_await valueOf(Counted(c, 2)); }, 2},
    {"a braced temporary of a class with a constructor",
        [](Census& c) -> QCoro::Task<int> {
            co_return co_await valueOf(Counted{c, 3});
        },
        3},
    {"an argument returned by a call", [](Census& c) -> QCoro::Task<int> { co_return co_await valueOf(made(c, 4)); },
        4},
    {"a temporary bound to a reference parameter",
        [](Census& c) -> QCoro::Task<int> { co_return co_await valueOfReferenced(Counted(c, 5)); }, 5},
    {"an aggregate returned by a call",
        [](Census& c) -> QCoro::Task<int> { co_return co_await valueOfBundle(bundled(c, 6)); }, 6},
    {"a named aggregate",
        [](Census& c) -> QCoro::Task<int> {
            Bundle bundle{Counted(c, 7)};
            co_return co_await valueOfBundle(bundle);
        },
        7},
    {"a conditional's result in a named local",
        [](Census& c) -> QCoro::Task<int> {
            const Counted chosen = yes() ? made(c, 8) : made(c, 0);
            co_return co_await valueOf(chosen);
        },
        8},
    {"a conditional of lvalues",
        [](Census& c) -> QCoro::Task<int> {
            const Counted first(c, 9);
            const Counted second(c, 0);
            co_return co_await valueOfReferenced(yes() ? first : second);
        },
        9},
    {"a lambda capturing by reference",
        [](Census& c) -> QCoro::Task<int> {
            const Counted kept(c, 10);
            co_return co_await valueOfCall([&kept] { return kept.value(); });
        },
        10},
    {"a member of the awaited result",
        [](Census& c) -> QCoro::Task<int> {
            auto bundle = [](Census& census) -> QCoro::Task<Bundle> {
                co_await Pause{};
                co_return bundled(census, 11);
            };
            co_return (co_await bundle(c)).counted.value();
        },
        11},
    {"a temporary beside the wait in a condition",
        [](Census& c) -> QCoro::Task<int> {
            if (co_await number(1) == 1 && made(c, 12).value() == 12) {
                co_return 12;
            }
            co_return 0;
        },
        12},
    {"a temporary argument of a coroutine that throws",
        [](Census& c) -> QCoro::Task<int> {
            try {
                co_await failsWith(Counted(c, 13));
            } catch (const std::runtime_error& e) {
                co_return std::stoi(e.what());
            }
            co_return 0;
        },
        13},
    {"a text made in the argument",
        [](Census&) -> QCoro::Task<int> { co_return co_await lengthOf(QString(sharedText())); }, 40},
    {"a text joined in the argument",
        [](Census&) -> QCoro::Task<int> { co_return co_await lengthOf(sharedText() + sharedText()); }, 80},
    {"a literal text", [](Census&) -> QCoro::Task<int> { co_return co_await lengthOf(QStringLiteral("literal")); }, 7},
};

TEST(CoroutineShapes, TheSoundShapesEndEveryObjectOnce)
{
    for (const ShapeCase& shape : kSoundShapes) {
        const ShapeResult result = runShape(shape);
        EXPECT_EQ(result.value, shape.expected) << shape.name;
        EXPECT_EQ(result.census.made, result.census.ended) << shape.name;
    }
    EXPECT_EQ(sharedText().size(), 40);
}

// Shapes GCC 12 destroys an object of twice when they stand in a statement that waits: an
// aggregate made in the statement (braces, designated members, an aggregate awaiter, a lambda
// capturing by copy) and a conditional whose result is an object. Each ends one object more than
// it made. (The second destruction is harmless to Counted, which owns nothing; to a text or a
// shared pointer it is a use after free.)
const ShapeCase kMiscompiledShapes[] = {
    {"an aggregate made in the argument",
        [](Census& c) -> QCoro::Task<int> { co_return co_await valueOfBundle(Bundle{Counted(c, 1)}); }, 1},
    {"an aggregate made from designated members",
        [](Census& c) -> QCoro::Task<int> { co_return co_await valueOfBundle({.counted = Counted(c, 2)}); }, 2},
    {"an aggregate awaiter", [](Census& c) -> QCoro::Task<int> { co_return co_await BundleAwaiter{Counted(c, 3)}; }, 3},
    {"a lambda capturing by copy",
        [](Census& c) -> QCoro::Task<int> {
            co_return co_await valueOfCall([kept = made(c, 4)] { return kept.value(); });
        },
        4},
    {"a conditional in the argument",
        [](Census& c) -> QCoro::Task<int> { co_return co_await valueOf(yes() ? made(c, 5) : made(c, 0)); }, 5},
    {"a conditional after the wait",
        [](Census& c) -> QCoro::Task<int> { co_return ((co_await number(1)) == 1 ? made(c, 6) : made(c, 0)).value(); },
        6},
};

TEST(CoroutineShapes, GccTwelveEndsAnObjectTwiceInTheMiscompiledShapes)
{
    for (const ShapeCase& shape : kMiscompiledShapes) {
        const ShapeResult result = runShape(shape);
        EXPECT_EQ(result.value, shape.expected) << shape.name;
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
        // When this fails the compiler builds the shape correctly: the rule can go.
        EXPECT_EQ(result.census.ended, result.census.made + 1) << shape.name;
#else
        EXPECT_EQ(result.census.ended, result.census.made) << shape.name;
#endif
    }
}

}  // namespace
}  // namespace veskar
