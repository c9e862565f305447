// The profile screens under load: the configuration editor opening a 5 MB profile of 10,000
// nodes beside a bare code editor with the same highlighting, typing at the end of it (key
// events and the repaints they cause, as a user types), and the profiles page scrolling
// through 500 profiles frame by frame.
#include "pages/editor/CodeEditorControl.h"
#include "pages/editor/EditorPage.h"
#include "pages/profiles/ProfilesListView.h"
#include "pages/profiles/ProfilesPage.h"
#include "pages/profiles/ProfilesWorld.h"

#include <Qsci/qscilexeryaml.h>
#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace veskar {
namespace {

/// The interface thread's own processor time, so what else the machine runs does not count.
double threadMs()
{
    timespec now{};
    // This clock advances only while the calling thread runs, so a span spent blocked adds
    // nothing. Two readings can be subtracted only if both were taken on the same thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are both brought to milliseconds: 2 s and 500,000 ns give 2000.5.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// A profile of 10,000 nodes in 100 groups, about 5 MB.
QString largeProfile()
{
    QString text = QStringLiteral("mixed-port: 7890\nallow-lan: false\nproxies:\n");
    for (int i = 0; i < 10000; ++i) {
        // The first arg() fills every %1 at once, which leaves %2 for the second. That one pads
        // the index with zeros to four digits: node 42 gets a uuid ending in 0042, so the last
        // block keeps its twelve digits and no two nodes share a uuid.
        text += QStringLiteral(
            "  - name: \"node-%1 long descriptive name for this server in the region list\"\n"
            "    type: vmess\n    server: server-%1.example.com\n    port: 443\n"
            "    uuid: 0c2a1f4e-9b7d-4c35-8e61-5f0d2b7a%2\n    alterId: 0\n    cipher: auto\n    tls: true\n"
            "    skip-cert-verify: false\n    network: ws\n    ws-opts:\n      path: /path/to/websocket/%1\n"
            "      headers:\n        Host: cdn-%1.example.com\n    # node %1 of the list, kept for its comment\n")
                    .arg(i)
                    .arg(i % 10000, 4, 10, QLatin1Char('0'));
    }
    text += QStringLiteral("proxy-groups:\n");
    // Group g lists nodes g * 100 to g * 100 + 99, so group 3 holds 300 to 399 and each node falls
    // in exactly one group. The names must stay letter for letter those written above, or the
    // groups would refer to nodes that do not exist.
    for (int g = 0; g < 100; ++g) {
        text += QStringLiteral("  - name: group-%1\n    type: select\n    proxies:\n").arg(g);
        for (int i = g * 100; i < g * 100 + 100; ++i) {
            text +=
                QStringLiteral("      - \"node-%1 long descriptive name for this server in the region list\"\n").arg(i);
        }
    }
    text += QStringLiteral("rules:\n  - MATCH,group-0\n");
    return text;
}

// Draws the widget into an image at once, without waiting for a paint event. The caller supplies
// the image, so its allocation is not timed, and the fill clears the previous frame. The painter
// ends before the clock is read, so finishing the drawing counts too.
double renderMs(QWidget& widget, QImage& target)
{
    const double start = threadMs();
    target.fill(Qt::transparent);
    QPainter painter(&target);
    widget.render(&painter);
    painter.end();
    return threadMs() - start;
}

// Each pass opens the bare editor and then the page, both from nothing, and keeps the lowest time
// of each. The library's own figure covers both halves together, so the comparison is in the
// counters.
void BM_OpenEditorWith5MbProfile(benchmark::State& state)
{
    ProfilesWorld world;
    FakeEditorOpener opener;
    const EditorContext editing{world.services, &opener};
    const QString text = largeProfile();
    QImage target(900, 700, QImage::Format_ARGB32_Premultiplied);
    // Higher than a real measurement, so the first pass replaces it in std::min.
    double bareMs = 1e9;
    double pageMs = 1e9;
    for (auto _ : state) {
        {
            // The block destroys the editor before the page is opened. Its time is taken before
            // the closing brace, so tearing it down does not count in bare_ms; the page's block
            // works the same way.
            const double start = threadMs();
            QsciScintilla bare;
            // setLexer() does not take ownership; the parent given here deletes the lexer with the
            // editor.
            auto* lexer = new QsciLexerYAML(&bare);
            bare.setLexer(lexer);
            bare.setMarginLineNumbers(0, true);
            bare.setFolding(QsciScintilla::BoxedTreeFoldStyle);
            bare.setText(text);
            bare.resize(900, 700);
            bare.show();
            QCoreApplication::processEvents();
            renderMs(bare, target);
            bareMs = std::min(bareMs, threadMs() - start);
        }
        {
            const double start = threadMs();
            EditorPage page(editing, QStringLiteral("large"), text);
            page.resize(900, 700);
            page.show();
            QCoreApplication::processEvents();
            renderMs(page, target);
            pageMs = std::min(pageMs, threadMs() - start);
        }
    }
    state.counters["bare_ms"] = bareMs;
    state.counters["editor_ms"] = pageMs;
    // The two minima may come from different passes. 200 ms bare and 300 ms for the page would
    // give 1.5.
    state.counters["ratio"] = pageMs / bareMs;
}
BENCHMARK(BM_OpenEditorWith5MbProfile)->Unit(benchmark::kMillisecond)->Iterations(3);

/// One key as a user types it: the key event to the focused editor, then the events it
/// leaves behind (the repaint of what changed among them).
double typeKeyMs(QWidget& editor, QChar c)
{
    const bool newline = c == QLatin1Char('\n');
    // Qt's key codes for letters are those of the capitals, so 'x' is sent as the code of 'X'
    // while the text stays lower case. Return carries "\r" as its text, not "\n".
    const int key = newline ? static_cast<int>(Qt::Key_Return) : static_cast<int>(c.toUpper().unicode());
    const QString text = newline ? QStringLiteral("\r") : QString(c);
    const double start = threadMs();
    // sendEvent() handles the event before it returns and does not take ownership, so the events
    // can live on the stack. Repaints are only queued by then, and processEvents() below brings
    // them into the measured time.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&editor, &release);
    QCoreApplication::processEvents();
    return threadMs() - start;
}

/// Puts the caret at the end of the text, as a user's click there would.
void caretToEnd(QWidget& editor)
{
    // Ctrl+End moves the caret. The events it causes are drained here, so they are not charged to
    // the first key typed.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(&editor, &end);
    QCoreApplication::processEvents();
}

// Types a line of 17 keys in each pass, newline included, so three passes time 51 keys. The page
// is not reset between passes: each line is added after the last.
void BM_TypeAtTheEndOf5MbProfile(benchmark::State& state)
{
    ProfilesWorld world;
    const QString text = largeProfile();
    const QString typed = QStringLiteral("  - extra: value\n");
    FakeEditorOpener opener;
    const EditorContext editing{world.services, &opener};
    EditorPage page(editing, QStringLiteral("large"), text);
    page.resize(900, 700);
    page.show();
    // sendEvent() delivers straight to the object it is given, so the keys must go to the inner
    // editor widget and not to the page.
    QWidget& editor = *page.editor().widget();
    editor.setFocus();
    caretToEnd(editor);
    double worst = 0;
    double total = 0;
    int keys = 0;
    for (auto _ : state) {
        for (const QChar c : typed) {
            const double spent = typeKeyMs(editor, c);
            worst = std::max(worst, spent);
            total += spent;
            ++keys;
        }
    }
    state.counters["worst_key_ms"] = worst;
    state.counters["mean_key_ms"] = keys ? total / keys : 0;
    // The same keys in a bare code editor with the same highlighting, for comparison.
    QsciScintilla bare;
    bare.setLexer(new QsciLexerYAML(&bare));
    bare.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    bare.setText(text);
    bare.resize(900, 700);
    bare.show();
    bare.setFocus();
    caretToEnd(bare);
    // This runs after the timed loop, so it does not enter the library's own figure. The line is
    // typed once, which is 17 keys, so the mean below needs no guard against zero.
    double bareTotal = 0;
    double bareWorst = 0;
    int bareKeys = 0;
    for (const QChar c : typed) {
        const double spent = typeKeyMs(bare, c);
        bareWorst = std::max(bareWorst, spent);
        bareTotal += spent;
        ++bareKeys;
    }
    state.counters["bare_mean_key_ms"] = bareTotal / bareKeys;
    state.counters["bare_worst_key_ms"] = bareWorst;
    state.counters["keys"] = keys;
}
BENCHMARK(BM_TypeAtTheEndOf5MbProfile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollProfilesPageOf500(benchmark::State& state)
{
    ProfilesWorld world;
    QList<Profile> profiles;
    for (int i = 0; i < 500; ++i) {
        Profile p = ProfilesWorld::subscription(QString::number(i), QStringLiteral("Profile %1").arg(i));
        // The LL suffixes keep the arithmetic in 64 bits; 4000000000 does not fit a 32-bit int.
        p.subscriptionInfo = SubscriptionInfo{i * 1000000LL, i * 2000000LL, 4000000000LL, 1767225600};
        // Each profile is one minute older than the one before: number 60 was updated an hour
        // before the world's clock.
        p.lastUpdateDate = PreciseDateTime(world.clock.addSecs(-i * 60));
        profiles.append(p);
    }
    // The profiles are stored before the page is built, so filling the list is not part of a
    // measured frame.
    world.f.providers->profiles.set(profiles);
    ProfilesPage page(world.context);
    page.resize(1000, 700);
    page.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = page.list().verticalScrollBar();
    QImage target(page.size(), QImage::Format_ARGB32_Premultiplied);
    double worst = 0;
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        // Steps through the scroll range by 40 and reads the maximum anew each time. A maximum of
        // 100 gives frames at 0, 40 and 80; a maximum of 0 still gives one.
        for (int y = 0; y <= bar->maximum(); y += 40) {
            const double start = threadMs();
            bar->setValue(y);
            QCoreApplication::processEvents();
            // The returned time is dropped because the span around it also covers moving the bar
            // and the events that follow.
            renderMs(page, target);
            const double spent = threadMs() - start;
            worst = std::max(worst, spent);
            total += spent;
            ++frames;
        }
        // Back to the top, so the next pass scrolls the same way. This is outside the per-frame
        // times.
        bar->setValue(0);
    }
    state.counters["worst_frame_work_ms"] = worst;
    state.counters["mean_frame_work_ms"] = frames ? total / frames : 0;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ScrollProfilesPageOf500)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace veskar
