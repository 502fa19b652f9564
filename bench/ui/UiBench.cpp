// Cost of the UI per frame on a HUD-sized screen: layout of every element plus the
// draw list (shapes and glyph quads), against the 16.7 ms of a 60 fps frame.
// Prints the share of the frame it takes (goal: under 5 %), then the layout alone:
// laid out from scratch (what every frame cost before the layout kept track of
// changes), a frame where nothing changed and one where a panel moved.
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// "$1234". Appended rather than "$" + text: GCC 12 at -O3 warns (-Wrestrict) about the
// latter by mistake.
std::string dollars(int amount) {
    std::string s = "$";
    s += std::to_string(amount);
    return s;
}

// A busy HUD: 20 panels, each with an icon, a slider, two labels and a button.
struct Hud {
    World world;
    std::vector<TextLabel*> labels;
    std::vector<UiRect*> panels;
    Hud() {
        GameObject* root = world.createObject("HUD");
        root->addComponent<UiRect>();
        root->addComponent<Canvas>();
        for (int i = 0; i < 20; ++i) {
            GameObject* panel = world.createObject("Panel" + std::to_string(i), root);
            auto* r = panel->addComponent<UiRect>();
            r->anchorMin = r->anchorMax = {0.5f, 1.0f};
            r->sizeDelta = {900, 80};
            r->setAnchoredPosition({0, -60.0f - 90.0f * i});
            panels.push_back(r);
            panel->addComponent<Image>()->shape = ImageShape::Rounded;
            auto add = [&](const char* name, Vector2 pos, Vector2 size) {
                GameObject* o = world.createObject(name, panel);
                auto* rr = o->addComponent<UiRect>();
                rr->sizeDelta = size;
                rr->setAnchoredPosition(pos);
                return o;
            };
            add("Icon", {-400, 0}, {60, 60})->addComponent<Image>()->shape = ImageShape::Circle;
            add("Bar", {-50, 0}, {400, 30})->addComponent<ProgressSlider>()->setValue(0.5f);
            auto* name = add("Name", {-250, 0}, {200, 60})->addComponent<TextLabel>();
            name->text = "Combustível";
            name->fontSize = 36;
            auto* price = add("Price", {250, 0}, {200, 60})->addComponent<TextLabel>();
            price->text = dollars(1000 + i * 37);
            labels.push_back(price);
            GameObject* b = add("Buy", {380, 0}, {120, 60});
            b->addComponent<Image>();
            b->addComponent<Button>();
        }
        world.flushStarts();
        world.tick(1.0f / 60.0f);
        world.system<UiSystem>().drawList();
    }
    // One frame of UI work: layout, then the draw list with changed prices.
    size_t frame(int n) {
        UiSystem& ui = world.system<UiSystem>();
        labels[static_cast<size_t>(n) % labels.size()]->text = dollars(n);
        ui.updateLayout();
        return ui.drawList().items.size();
    }
    // The layout alone: every element placed again from the hierarchy.
    long long layoutFromScratch() {
        UiSystem& ui = world.system<UiSystem>();
        ui.markLayoutDirty();
        ui.updateLayout();
        return ui.stats().elementsLaidOut;
    }
    // The layout alone when nothing changed.
    long long layoutNothingChanged() {
        UiSystem& ui = world.system<UiSystem>();
        ui.updateLayout();
        return ui.stats().elementsLaidOut;
    }
    // The layout alone when one panel (and what it holds) moved.
    long long layoutOnePanelMoved(int n) {
        UiSystem& ui = world.system<UiSystem>();
        UiRect* r = panels[static_cast<size_t>(n) % panels.size()];
        r->setAnchoredPosition(r->anchoredPosition() + Vector2{n % 2 ? 1.0f : -1.0f, 0.0f});
        ui.updateLayout();
        return ui.stats().elementsLaidOut;
    }
};

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    Hud hud;
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hud.frame(++n));
}
BENCHMARK(BM_UiLayoutAndDrawList);

void BM_UiLayoutFromScratch(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) benchmark::DoNotOptimize(hud.layoutFromScratch());
}
BENCHMARK(BM_UiLayoutFromScratch);

void BM_UiLayoutNothingChanged(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) benchmark::DoNotOptimize(hud.layoutNothingChanged());
}
BENCHMARK(BM_UiLayoutNothingChanged);

void BM_UiLayoutOnePanelMoved(benchmark::State& state) {
    Hud hud;
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hud.layoutOnePanelMoved(++n));
}
BENCHMARK(BM_UiLayoutOnePanelMoved);

// Median seconds per call of each function over 7 rounds, the functions taking turns
// within each round so a busy machine disturbs them alike.
std::vector<double> medians(const std::vector<std::function<void(int)>>& fns, int reps) {
    std::vector<std::vector<double>> times(fns.size());
    for (int round = 0; round < 7; ++round)
        for (size_t f = 0; f < fns.size(); ++f) {
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < reps; ++i) fns[f](round * reps + i);
            times[f].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                               reps);
        }
    std::vector<double> out;
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        out.push_back(t[t.size() / 2]);
    }
    return out;
}

void printShare() {
    Hud hud;
    size_t items = 0;
    long long laid = 0;
    const std::vector<double> t =
        medians({[&](int n) { items = hud.frame(n); }, [&](int) { laid += hud.layoutFromScratch(); },
                 [&](int) { laid += hud.layoutNothingChanged(); },
                 [&](int n) { laid += hud.layoutOnePanelMoved(n); }},
                300);
    benchmark::DoNotOptimize(laid);
    std::printf("ui: %zu draw items per frame in %.1f us; %.2f%% of a 60 fps frame (goal < 5%%)\n", items,
                t[0] * 1e6, 100.0 * t[0] / (1.0 / 60.0));
    std::printf(
        "ui layout of %d elements: from scratch %.2f us, nothing changed %.3f us (%.0fx less), "
        "one panel of 6 moved %.2f us\n",
        hud.world.system<UiSystem>().stats().elements, t[1] * 1e6, t[2] * 1e6, t[1] / t[2], t[3] * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printShare();
    return 0;
}
