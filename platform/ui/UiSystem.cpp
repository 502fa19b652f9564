#include "platform/ui/UiSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerArea.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>

namespace engine {

// What an element's last layout read of its UiRect and of its layout group.
// Compared bit for bit: one word compare a field, and a NaN field counts as unchanged.
struct RectInputs {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    bool ignoreLayout = false;
    bool operator==(const RectInputs& o) const {
        return std::memcmp(this, &o, offsetof(RectInputs, ignoreLayout)) == 0 &&
               ignoreLayout == o.ignoreLayout;
    }
};
struct GroupInputs {
    bool on = false;  // the group is enabled (and not being destroyed)
    float spacing = 0, left = 0, right = 0, top = 0, bottom = 0;
    UiAlign align = UiAlign::Center;
    bool controlWidth = false, controlHeight = false;
    bool operator==(const GroupInputs&) const = default;
};

// The fields the check of every frame reads come first, together.
struct UiSystem::Element {
    Ref<GameObject> obj;
    GameObject* raw = nullptr;
    Ref<UiRect> rect;
    Ref<HorizontalLayoutGroup> group;
    // The tree, in hierarchy pre-order: an element's ancestors come before it.
    int parent = -1;
    int end = 0;           // one past the element's last descendant
    uint32_t sibling = 0;  // place among the parent object's children
    uint32_t childCount = 0, componentCount = 0;
    bool hasRect = false, hasGroup = false;
    // What the last layout read; a difference marks the element dirty.
    bool activeSelf = false;
    bool dirty = false;
    uint64_t stamp = 0;
    RectInputs rectSeen;
    GroupInputs groupSeen;
    // What the layout found.
    bool worldSpace = false;
    bool shown = false;    // active under its canvas (hidden elements are laid out, not drawn)
    bool visible = false;  // shown and projected on screen
    bool hitTarget = false;
    float pxPerUnit = 1.0f;
    long long hitCheck = 0;  // the layout check hitTarget was found in
    LayoutRect local;        // own local rectangle
    LayoutRect screen;       // screen-aligned box around the projected corners
    Matrix4x4 toWorld;       // element local to world (screen pixels for screen-space canvases)
};

// One top-level canvas and its elements (hidden ones too); the root is element 0.
struct UiSystem::Tree {
    Ref<Canvas> canvas;
    std::vector<Element> elements;
    bool build = true;   // to be built anew from the hierarchy
    bool dirty = false;  // some element is marked dirty
    // What the last layout of the root read.
    const GameObject* rootParent = nullptr;
    CanvasMode mode = CanvasMode::ScreenSpace;
    int sortOrder = 0;
    Vector2 reference;
    float match = 0.0f;
    uint64_t rootStamp = 0;
};

struct UiSystem::Impl {
    std::vector<Tree> trees;  // [0, treeCount) in draw order; the rest are spares
    size_t treeCount = 0;
    UiFont font;
    UiDrawList list;
    Ref<GameObject> press;  // object holding the current press
    // The game's own pointer: its queued events, its press and what its presses pass through.
    std::vector<PointerEvent> synthQueue;
    std::vector<PointerEvent> synthRouting;  // the queue being routed, kept for its storage
    Ref<GameObject> synthPress;
    Ref<GameObject> synthSkip;
    Vector2 synthPos, synthPressPos;
    bool synthHeld = false;
    // Scratch kept between frames so a layout or a routing pass allocates nothing.
    std::vector<Canvas*> order;
    std::vector<UiRect*> kids;
    std::vector<PointerEvent> events;
    std::vector<size_t> glyphItems;

    // Queues the game's own pointer event at p: its step from the last one, and the press
    // point (set by a Down).
    void queueSynthetic(PointerEvent::Kind kind, Vector2 p) {
        if (kind == PointerEvent::Kind::Down) synthPressPos = p;
        PointerEvent e;
        e.kind = kind;
        e.position = p;
        e.delta = p - synthPos;
        e.pressPosition = synthPressPos;
        synthPos = p;
        synthHeld = kind != PointerEvent::Kind::Up;
        synthQueue.push_back(e);
    }

    template <class F>
    void forEachElement(F&& f) {
        for (size_t i = 0; i < treeCount; ++i)
            for (Element& e : trees[i].elements) f(e);
    }
};

namespace {

bool hasActive(const Component* c) {
    return c && c->enabled() && !c->destroyRequested();
}

bool isHitTarget(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!hasActive(c.get())) continue;
        if (auto* i = c->as<Image>(); i && i->raycastTarget) return true;
        if (auto* t = c->as<TextLabel>(); t && t->raycastTarget) return true;
        if (auto* p = c->as<PointerArea>(); p && p->raycastTarget) return true;
        if (c->as<Button>()) return true;
        if (auto* s = c->as<ProgressSlider>(); s && s->interactable) return true;
    }
    return false;
}

ProgressSlider* draggedSlider(GameObject& o) {
    ProgressSlider* s = o.getComponent<ProgressSlider>();
    return s && s->interactable && s->enabled() && !s->destroyRequested() ? s : nullptr;
}

template <class T>
T* activeComponent(const GameObject& o) {
    T* c = o.getComponent<T>();
    return hasActive(c) ? c : nullptr;
}

RectInputs rectInputs(const UiRect& r) {
    return {r.anchorMin, r.anchorMax, r.pivot, r.sizeDelta, r.anchoredPosition(), r.ignoreLayout};
}

GroupInputs groupInputs(const HorizontalLayoutGroup* g) {
    if (!hasActive(g)) return {};
    return {true,
            g->spacing,
            g->paddingLeft,
            g->paddingRight,
            g->paddingTop,
            g->paddingBottom,
            g->childAlignment,
            g->childControlWidth,
            g->childControlHeight};
}

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.bold == b.bold && a.align == b.align && a.wrap == b.wrap &&
           a.lineSpacing == b.lineSpacing;
}

float canvasScale(const Canvas& c, Vector2 screen) {
    const Vector2 ref = c.referenceResolution;
    // An unset reference or screen size gives scale 1, which also keeps zero and negative values
    // out of the logarithms.
    if (ref.x <= 0.0f || ref.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float m = mathf::clamp01(c.matchWidthOrHeight);
    // Blending logarithms gives a geometric mix of the two ratios. With reference 100 x 100,
    // screen 200 x 800 and match 0.5, the logs are 1 and 3, the blend is 2 and the scale is 4; a
    // plain average would give 5.
    const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
    return std::pow(2.0f, lw + (lh - lw) * m);
}

}  // namespace

UiSystem::UiSystem(World& world) : Subsystem(world), impl_(std::make_unique<Impl>()) {}
UiSystem::~UiSystem() = default;

UiFont& UiSystem::font() {
    return impl_->font;
}

const UiAtlas& UiSystem::atlas() {
    // Loads the font first, so the atlas can be asked for before any text has been laid out.
    impl_->font.ensureLoaded();
    return impl_->font.atlas();
}

void UiSystem::setScreenSize(Vector2 px) {
    if (!(px.x >= 1.0f) || !(px.y >= 1.0f)) return;
    if (px == screen_) return;
    screen_ = px;
    screenChanged_ = true;
    pending_ = true;
    drawDirty_ = true;
}

void UiSystem::setViewProjection(const Matrix4x4& vp) {
    // The runner sets it every frame: a camera that stayed put projects nothing again.
    if (hasViewProj_ && std::equal(std::begin(vp.m), std::end(vp.m), std::begin(viewProj_.m))) return;
    viewProj_ = vp;
    hasViewProj_ = true;
    projectionChanged_ = true;
    drawDirty_ = true;
}

void UiSystem::clearViewProjection() {
    if (!hasViewProj_) return;
    hasViewProj_ = false;
    projectionChanged_ = true;
}

void UiSystem::addCanvas(Canvas* c) {
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.emplace_back(c);
    canvasesChanged_ = true;
    pending_ = true;
}

void UiSystem::removeCanvas(Canvas* c) {
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                    canvases_.end());
    canvasesChanged_ = true;
    pending_ = true;
}

void UiSystem::sceneUnloading() {
    Impl& s = *impl_;
    for (Tree& t : s.trees) {
        t.canvas = nullptr;
        t.elements.clear();
        t.build = true;
    }
    s.treeCount = 0;
    s.press = nullptr;
    s.synthQueue.clear();
    s.synthPress = nullptr;
    s.synthSkip = nullptr;
    s.synthHeld = false;
    canvases_.clear();
    flashLeft_ = 0.0f;
    canvasesChanged_ = true;
    pending_ = true;
}

// ---------------------------------------------------------------- layout

void UiSystem::markLayoutDirty() {
    rebuildAll_ = true;
    pending_ = true;
    drawDirty_ = true;
}

void UiSystem::noteLayoutComponentCreated(const GameObject& obj) {
    pending_ = true;
    Impl& s = *impl_;
    for (size_t i = 0; i < s.treeCount; ++i) {
        Tree& t = s.trees[i];
        const Canvas* c = t.canvas.get();
        if (!c) continue;
        for (const GameObject* o = &obj; o; o = o->parent())
            if (o == c->gameObject()) {
                t.build = true;
                return;
            }
    }
}

void UiSystem::ensureLayout() {
    if (pending_ || checkedFrame_ != world().time().frameCount()) updateLayout();
}

void UiSystem::updateLayout() {
    Impl& s = *impl_;
    checkedFrame_ = world().time().frameCount();
    pending_ = false;
    ++stats_.checks;
    // What decides the canvases' order and nesting.
    for (size_t i = 0; i < s.treeCount && !canvasesChanged_; ++i) {
        const Tree& t = s.trees[i];
        const Canvas* c = t.canvas.get();
        if (!c || c->renderMode != t.mode || c->sortOrder != t.sortOrder ||
            c->gameObject()->parent() != t.rootParent)
            canvasesChanged_ = true;
    }
    if (canvasesChanged_) arrangeTrees();
    int elements = 0;
    for (size_t i = 0; i < s.treeCount; ++i) {
        Tree& t = s.trees[i];
        if (rebuildAll_) t.build = true;
        if (!t.build && !checkTree(t)) t.build = true;
        const int n = static_cast<int>(t.elements.size());
        if (t.build) {
            buildTree(t);
            layoutRange(t, 0, static_cast<int>(t.elements.size()));
        } else if (t.dirty) {
            for (int j = 0; j < n;) {
                if (t.elements[j].dirty) {
                    layoutRange(t, j, t.elements[j].end);
                    j = t.elements[j].end;
                } else {
                    ++j;
                }
            }
        }
        t.dirty = false;
        elements += static_cast<int>(t.elements.size());
    }
    stats_.elements = elements;
    rebuildAll_ = false;
    screenChanged_ = false;
    if (projectionChanged_) {
        // The camera moved or went: world-space elements land elsewhere on the screen.
        for (size_t i = 0; i < s.treeCount; ++i)
            if (s.trees[i].canvas && s.trees[i].canvas->renderMode == CanvasMode::WorldSpace)
                for (Element& e : s.trees[i].elements) projectElement(e);
        projectionChanged_ = false;
    }
    // Labels, colours and values are read when the list is built: a check always redraws.
    drawDirty_ = true;
}

void UiSystem::arrangeTrees() {
    Impl& s = *impl_;
    canvasesChanged_ = false;
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [](const Ref<Canvas>& r) { return !r || !r->isActiveAndEnabled(); }),
                    canvases_.end());
    std::vector<Canvas*>& order = s.order;
    order.clear();
    for (auto& r : canvases_) {
        // A canvas inside another active canvas is laid out as part of it.
        bool nested = false;
        for (GameObject* p = r->gameObject()->parent(); p && !nested; p = p->parent())
            if (Canvas* pc = p->getComponent<Canvas>(); pc && pc->isActiveAndEnabled()) nested = true;
        if (!nested) order.push_back(r.get());
    }
    // A stable insertion sort: a few canvases, and std::stable_sort takes a heap buffer.
    auto before = [](const Canvas* a, const Canvas* b) {
        const int ma = a->renderMode == CanvasMode::WorldSpace ? 0 : 1;
        const int mb = b->renderMode == CanvasMode::WorldSpace ? 0 : 1;
        if (ma != mb) return ma < mb;
        return a->sortOrder < b->sortOrder;
    };
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
    // Each canvas keeps its tree (and the storage of its elements) when it stays.
    if (s.trees.size() < order.size()) s.trees.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        size_t j = i;
        while (j < s.trees.size() && s.trees[j].canvas.get() != order[i]) ++j;
        if (j < s.trees.size()) {
            if (j != i) std::swap(s.trees[i], s.trees[j]);
        } else {
            s.trees[i].canvas = order[i];
            s.trees[i].build = true;
        }
        Tree& t = s.trees[i];
        if (t.mode != order[i]->renderMode) t.build = true;  // its elements project another way
        t.mode = order[i]->renderMode;
        t.sortOrder = order[i]->sortOrder;
        if (t.rootParent != order[i]->gameObject()->parent()) t.build = true;  // nesting may differ
        t.rootParent = order[i]->gameObject()->parent();
    }
    for (size_t i = order.size(); i < s.trees.size(); ++i) {
        s.trees[i].canvas = nullptr;
        s.trees[i].elements.clear();
        s.trees[i].build = true;
    }
    s.treeCount = order.size();
}

void UiSystem::buildTree(Tree& t) {
    ++stats_.treeBuilds;
    t.build = false;
    t.dirty = false;
    std::vector<Element>& els = t.elements;
    els.clear();
    GameObject& root = *t.canvas->gameObject();
    const bool worldSpace = t.canvas->renderMode == CanvasMode::WorldSpace;
    // Objects being destroyed are left out, with what lies under them.
    auto add = [&](auto& self, GameObject& o, int parent, uint32_t sibling) -> void {
        const int index = static_cast<int>(els.size());
        Element& e = els.emplace_back();
        e.obj = &o;
        e.raw = &o;
        e.worldSpace = worldSpace;
        e.parent = parent;
        e.sibling = sibling;
        e.childCount = static_cast<uint32_t>(o.children().size());
        e.componentCount = static_cast<uint32_t>(o.components().size());
        UiRect* r = o.getComponent<UiRect>();
        e.rect = r;
        e.hasRect = r != nullptr;
        HorizontalLayoutGroup* g = parent >= 0 ? o.getComponent<HorizontalLayoutGroup>() : nullptr;
        e.group = g;
        e.hasGroup = g != nullptr;
        for (size_t i = 0; i < o.children().size(); ++i)
            if (!o.children()[i]->destroyRequested())
                self(self, *o.children()[i], index, static_cast<uint32_t>(i));
        els[index].end = static_cast<int>(els.size());
    };
    add(add, root, -1, 0);
}

bool UiSystem::checkTree(Tree& t) {
    std::vector<Element>& els = t.elements;
    const Canvas* canvas = t.canvas.get();
    if (!canvas || els.empty()) return false;
    const int n = static_cast<int>(els.size());
    for (int j = 0; j < n; ++j) {
        Element& e = els[j];
        GameObject* o = e.obj.get();
        if (!o) return false;
        if (j > 0) {
            const GameObject& p = *els[e.parent].raw;
            if (e.sibling >= p.children().size() || p.children()[e.sibling].get() != o) return false;
        }
        if (o->children().size() != e.childCount || o->components().size() != e.componentCount ||
            o->destroyRequested())
            return false;
        UiRect* r = e.rect.get();
        if (e.hasRect && !r) return false;
        HorizontalLayoutGroup* g = e.group.get();
        if (e.hasGroup && !g) return false;
        if (e.dirty) continue;
        bool changed = (r && !(rectInputs(*r) == e.rectSeen)) || (g && !(groupInputs(g) == e.groupSeen));
        if (j == 0) {
            changed = changed || screenChanged_ || !(canvas->referenceResolution == t.reference) ||
                      canvas->matchWidthOrHeight != t.match;
            if (!changed && o->transform().changeStamp() != t.rootStamp) {
                // Its transform or an ancestor's was set (a car's display follows the car):
                // only a new place in the world lays the canvas out again.
                const Matrix4x4 now = o->transform().localToWorldMatrix();
                if (std::memcmp(now.m, e.toWorld.m, sizeof(now.m)) == 0)
                    t.rootStamp = o->transform().changeStamp();
                else
                    changed = true;
            }
        } else {
            changed = changed || o->activeSelf() != e.activeSelf || o->transform().ownStamp() != e.stamp;
        }
        if (changed) markDirty(t, j);
    }
    return true;
}

void UiSystem::markDirty(Tree& t, int index) {
    // A child of a layout group is placed by the group's row: lay the row out again.
    while (index > 0 && t.elements[t.elements[index].parent].groupSeen.on) index = t.elements[index].parent;
    t.elements[index].dirty = true;
    t.dirty = true;
}

void UiSystem::layoutRange(Tree& t, int from, int to) {
    for (int j = from; j < to; ++j) {
        if (j == 0)
            layoutRoot(t);
        else
            layoutElement(t, j);
    }
    stats_.elementsLaidOut += to - from;
}

void UiSystem::layoutRoot(Tree& t) {
    Canvas& canvas = *t.canvas;
    Element& e = t.elements[0];
    GameObject& root = *e.raw;
    Transform& tr = root.transform();
    const bool worldSpace = canvas.renderMode == CanvasMode::WorldSpace;
    LayoutRect rootRect;
    UiRect* rootUi = e.rect.get();
    if (!worldSpace) {
        const float s = canvasScale(canvas, screen_);
        canvas.scaleFactor_ = s;
        Vector3 parentScale = tr.parent() ? tr.parent()->lossyScale() : Vector3::one();
        auto safe = [](float v) { return std::fabs(v) > 1e-6f ? v : 1.0f; };
        tr.setPosition({screen_.x * 0.5f, screen_.y * 0.5f, 0.0f});
        tr.setRotation(Quaternion::identity());
        const Vector3 want{s / safe(parentScale.x), s / safe(parentScale.y), 1.0f / safe(parentScale.z)};
        if (!(tr.localScale() == want)) tr.setLocalScale(want);
        const Vector2 size = screen_ / s;
        rootRect = {size * -0.5f, size * 0.5f};
        if (rootUi) {
            rootUi->pivot = {0.5f, 0.5f};
            rootUi->sizeDelta = size;
        }
    } else {
        canvas.scaleFactor_ = 1.0f;
        const Vector2 size = rootUi ? rootUi->sizeDelta : Vector2{100.0f, 100.0f};
        const Vector2 pv = rootUi ? rootUi->pivot : Vector2{0.5f, 0.5f};
        rootRect = {{-pv.x * size.x, -pv.y * size.y}, {(1.0f - pv.x) * size.x, (1.0f - pv.y) * size.y}};
    }
    if (rootUi) {
        rootUi->rect_ = rootRect;
        rootUi->laidOut_ = true;
        rootUi->written_ = {tr.localPosition().x, tr.localPosition().y};
        e.rectSeen = rectInputs(*rootUi);
    }
    e.shown = true;
    e.local = rootRect;
    e.toWorld = tr.localToWorldMatrix();
    projectElement(e);
    e.activeSelf = root.activeSelf();
    e.stamp = tr.ownStamp();
    e.dirty = false;
    t.rootStamp = tr.changeStamp();
    t.reference = canvas.referenceResolution;
    t.match = canvas.matchWidthOrHeight;
}

void UiSystem::layoutElement(Tree& t, int index) {
    Element& e = t.elements[index];
    const Element& parentElement = t.elements[e.parent];
    GameObject& o = *e.raw;
    const LayoutRect parent = parentElement.local;
    const bool shown = parentElement.shown && o.activeSelf();
    Transform& tr = o.transform();
    const Vector3 lp = tr.localPosition();
    LayoutRect rect;
    if (UiRect* r = e.rect.get()) {
        const Vector2 pmin = parent.min, psize = parent.size();
        const Vector2 amin = pmin + Vector2::scale(psize, r->anchorMin);
        const Vector2 amax = pmin + Vector2::scale(psize, r->anchorMax);
        const Vector2 ref = amin + Vector2::scale(amax - amin, r->pivot);
        Vector2 size, pos;
        if (r->driven_) {
            size = r->drivenSize_;
            pos = r->drivenPos_;
            r->anchoredPosition_ = pos - ref;
            r->driven_ = false;
        } else {
            // Code moved the object through its transform since the last layout: keep that place.
            if (r->laidOut_ && !(Vector2{lp.x, lp.y} == r->written_))
                r->anchoredPosition_ = Vector2{lp.x, lp.y} - r->anchorRef_;
            size = (amax - amin) + r->sizeDelta;
            pos = ref + r->anchoredPosition_;
        }
        r->anchorRef_ = ref;
        if (!(Vector2{lp.x, lp.y} == pos)) tr.setLocalPosition({pos.x, pos.y, lp.z});
        r->written_ = pos;
        rect = {{-r->pivot.x * size.x, -r->pivot.y * size.y},
                {(1.0f - r->pivot.x) * size.x, (1.0f - r->pivot.y) * size.y}};
        r->rect_ = rect;
        r->laidOut_ = true;
    } else {
        rect = {parent.min - Vector2{lp.x, lp.y}, parent.max - Vector2{lp.x, lp.y}};
    }
    e.local = rect;
    e.shown = shown;
    // Hidden subtrees are laid out too (not drawn, not hit), so an element placed by code
    // while hidden keeps that place when it is shown.
    if (shown) {
        e.toWorld = tr.localToWorldMatrix();
        projectElement(e);
    } else {
        e.visible = false;
    }
    HorizontalLayoutGroup* g = e.group.get();
    if (hasActive(g)) {
        // Filled and used before the children are laid out, so one list serves every level.
        std::vector<UiRect*>& kids = impl_->kids;
        kids.clear();
        for (int c = index + 1; c < e.end; c = t.elements[c].end) {
            const Element& ch = t.elements[c];
            if (ch.raw->activeSelf())
                if (UiRect* cr = ch.rect.get(); cr && !cr->ignoreLayout) kids.push_back(cr);
        }
        if (!kids.empty()) {
            const float x0 = rect.min.x + g->paddingLeft, x1 = rect.max.x - g->paddingRight;
            const float y0 = rect.min.y + g->paddingBottom, y1 = rect.max.y - g->paddingTop;
            const float availW = std::max(0.0f, x1 - x0), availH = std::max(0.0f, y1 - y0);
            const float n = static_cast<float>(kids.size());
            const float share = std::max(0.0f, (availW - g->spacing * (n - 1.0f)) / n);
            float total = g->spacing * (n - 1.0f);
            for (UiRect* k : kids) total += g->childControlWidth ? share : k->sizeDelta.x;
            float x = x0 + (availW - total) * alignX(g->childAlignment);
            for (UiRect* k : kids) {
                const float w = g->childControlWidth ? share : k->sizeDelta.x;
                const float h = g->childControlHeight ? availH : k->sizeDelta.y;
                const float y = y0 + (availH - h) * alignY(g->childAlignment);
                k->driven_ = true;
                k->drivenSize_ = {w, h};
                k->drivenPos_ = {x + k->pivot.x * w, y + k->pivot.y * h};
                x += w + g->spacing;
            }
        }
    }
    // What this layout read, for the next check.
    if (UiRect* r = e.rect.get()) e.rectSeen = rectInputs(*r);
    e.groupSeen = groupInputs(g);
    e.activeSelf = o.activeSelf();
    e.stamp = tr.ownStamp();
    e.dirty = false;
}

// Screen position of a point in an element's local space; false behind the camera.
bool UiSystem::toScreen(const Element& e, Vector2 p, Vector2& out) const {
    const Vector3 w = e.toWorld.multiplyPoint3x4({p.x, p.y, 0.0f});
    // Screen-space canvases were scaled so that world units are already pixels; no camera is
    // involved.
    if (!e.worldSpace) {
        out = {w.x, w.y};
        return true;
    }
    if (!hasViewProj_) return false;
    const Matrix4x4& vp = viewProj_;
    // Only the x, y and w rows are needed, as depth is not used. After the divide, -1 to 1 maps to
    // 0 to the screen size: 0.5 on a 540 pixel wide screen gives 0.75 * 540 = 405.
    const float cx = vp.at(0, 0) * w.x + vp.at(0, 1) * w.y + vp.at(0, 2) * w.z + vp.at(0, 3);
    const float cy = vp.at(1, 0) * w.x + vp.at(1, 1) * w.y + vp.at(1, 2) * w.z + vp.at(1, 3);
    const float cw = vp.at(3, 0) * w.x + vp.at(3, 1) * w.y + vp.at(3, 2) * w.z + vp.at(3, 3);
    // Points at or behind the camera plane have no usable projection, and dividing by such a w
    // would mirror them or blow up.
    if (cw <= 1e-6f) return false;
    out = {(cx / cw + 1.0f) * 0.5f * screen_.x, (cy / cw + 1.0f) * 0.5f * screen_.y};
    return true;
}

// One corner behind the camera rejects the whole rectangle; it is not clipped. On false, out may
// hold a partial box.
bool UiSystem::toScreenBox(const Element& e, const LayoutRect& r, LayoutRect& out) const {
    const Vector2 corners[4] = {r.min, {r.max.x, r.min.y}, {r.min.x, r.max.y}, r.max};
    for (int i = 0; i < 4; ++i) {
        Vector2 p;
        if (!toScreen(e, corners[i], p)) return false;
        // The first corner starts the box, so no earlier content of out leaks into the minimum and
        // maximum.
        if (i == 0) {
            out = {p, p};
        } else {
            out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
            out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
        }
    }
    return true;
}

void UiSystem::projectElement(Element& e) {
    e.visible = e.shown && toScreenBox(e, e.local, e.screen);
    if (!e.visible) return;
    // Pixels per local unit along x (y when the element has no width).
    Vector2 a, b;
    const bool useX = e.local.width() > 1e-4f || e.local.height() <= 1e-4f;
    toScreen(e, e.local.min, a);
    toScreen(e, e.local.min + (useX ? Vector2{1, 0} : Vector2{0, 1}), b);
    e.pxPerUnit = (b - a).magnitude();
}

void UiSystem::projectElements() {
    impl_->forEachElement([this](Element& e) { projectElement(e); });
    projectionChanged_ = false;
}

// ---------------------------------------------------------------- queries

bool UiSystem::screenRect(const GameObject& obj, LayoutRect& out) {
    ensureLayout();
    Impl& s = *impl_;
    for (size_t i = 0; i < s.treeCount; ++i)
        for (const Element& e : s.trees[i].elements)
            if (e.raw == &obj && e.obj) {
                if (!e.shown) return false;
                out = e.screen;
                return e.visible && e.obj->activeInHierarchy();
            }
    return false;
}

GameObject* UiSystem::raycast(Vector2 p) {
    return raycastSkipping(p, nullptr);
}

namespace {
bool under(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
}  // namespace

GameObject* UiSystem::raycastSkipping(Vector2 p, const GameObject* skip) {
    ensureLayout();
    Impl& s = *impl_;
    for (size_t i = s.treeCount; i-- > 0;) {
        std::vector<Element>& els = s.trees[i].elements;
        for (auto it = els.rbegin(); it != els.rend(); ++it) {
            Element& e = *it;
            if (!e.visible || !e.screen.contains(p)) continue;
            GameObject* o = e.obj.get();
            if (!o) continue;
            // Found once per layout check, when first asked.
            if (e.hitCheck != stats_.checks) {
                e.hitTarget = isHitTarget(*o);
                e.hitCheck = stats_.checks;
            }
            if (!e.hitTarget || !o->activeInHierarchy()) continue;
            if (skip && under(o, skip)) continue;
            return o;
        }
    }
    return nullptr;
}

void UiSystem::syntheticDown(Vector2 p) {
    if (!impl_->synthHeld) impl_->queueSynthetic(PointerEvent::Kind::Down, p);
}

void UiSystem::syntheticMove(Vector2 p) {
    if (impl_->synthHeld) impl_->queueSynthetic(PointerEvent::Kind::Move, p);
}

void UiSystem::syntheticUp(Vector2 p) {
    if (impl_->synthHeld) impl_->queueSynthetic(PointerEvent::Kind::Up, p);
}

void UiSystem::setSyntheticPassThrough(GameObject* obj) {
    impl_->synthSkip = obj;
}

bool UiSystem::syntheticHeld() const {
    return impl_->synthHeld;
}

bool UiSystem::click(const GameObject& obj) {
    LayoutRect r;
    if (!screenRect(obj, r)) return false;
    // The press goes through Input and is routed like any other, so an element covering the centre
    // receives it instead of obj.
    Input& in = world().system<Input>();
    in.pointerDown(r.center());
    in.pointerUp(r.center());
    return true;
}

// ---------------------------------------------------------------- routing

namespace {

// The object that takes a press on 'hit': itself or the nearest ancestor (within its
// canvas) with an active PointerArea or Button.
GameObject* handlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (activeComponent<PointerArea>(*o) || activeComponent<Button>(*o) || draggedSlider(*o)) return o;
        if (activeComponent<Canvas>(*o)) break;
    }
    return nullptr;
}

}  // namespace

void UiSystem::routeInput() {
    Input* in = world().findSystem<Input>();
    const bool player = in && !in->frameEvents().empty();
    if (!player && impl_->synthQueue.empty()) return;
    updateLayout();
    if (player) {
        // Handlers may push more events or change the tree; walk a copy of this frame's events.
        std::vector<PointerEvent>& events = impl_->events;
        events = in->frameEvents();
        for (const PointerEvent& e : events) routeEvent(e, impl_->press, nullptr);
    }
    // Events the handlers queue for the game's own pointer wait for the next frame.
    std::vector<PointerEvent>& synth = impl_->synthRouting;
    synth.clear();
    synth.swap(impl_->synthQueue);
    for (const PointerEvent& e : synth) routeEvent(e, impl_->synthPress, impl_->synthSkip.get());
    synth.clear();
}

void UiSystem::routeEvent(const PointerEvent& e, Ref<GameObject>& press, const GameObject* skip) {
    auto raycast = [&](Vector2 p) { return raycastSkipping(p, skip); };
    switch (e.kind) {
        case PointerEvent::Kind::Down: {
            GameObject* h = handlerFor(raycast(e.position));
            press = h;
            if (!h) return;
            if (PointerArea* a = activeComponent<PointerArea>(*h); a && h->activeInHierarchy())
                a->deliverDown(e);
            if (!press) return;
            if (Button* b = activeComponent<Button>(*h); b && b->interactable()) {
                b->pressed_ = true;
                b->applyLook();
            }
            slide(*h, e.position);
            break;
        }
        case PointerEvent::Kind::Move: {
            GameObject* h = press.get();
            if (!h || !h->activeInHierarchy()) return;
            if (PointerArea* a = activeComponent<PointerArea>(*h)) a->deliverDrag(e);
            if (!press) return;
            if (Button* b = activeComponent<Button>(*h); b && b->interactable()) {
                const bool over = handlerFor(raycast(e.position)) == h;
                if (over != b->pressed_) {
                    b->pressed_ = over;
                    b->applyLook();
                }
            }
            slide(*h, e.position);
            break;
        }
        case PointerEvent::Kind::Up: {
            GameObject* h = press.get();
            press = nullptr;
            if (!h || !h->activeInHierarchy()) return;
            Ref<GameObject> keep(h);
            if (PointerArea* a = activeComponent<PointerArea>(*h)) a->deliverUp(e);
            if (!keep) return;
            if (Button* b = activeComponent<Button>(*h)) {
                const bool wasPressed = b->pressed_;
                b->pressed_ = false;
                b->applyLook();
                // The click belongs to a release over the button that the press began on.
                if (wasPressed && b->interactable() && handlerFor(raycast(e.position)) == h) b->click();
            }
            break;
        }
    }
}

void UiSystem::slide(GameObject& h, Vector2 p) {
    ProgressSlider* s = draggedSlider(h);
    LayoutRect r;
    if (s && screenRect(h, r)) s->pointAt(p, r);
}

// ---------------------------------------------------------------- frame

void UiSystem::lateUpdate(float dt) {
    if (flashLeft_ > 0.0f) {
        flashLeft_ = std::max(0.0f, flashLeft_ - dt);
        drawDirty_ = true;
    }
    if (!canvases_.empty() || pending_) updateLayout();
}

void UiSystem::flash(const Color& color, float duration) {
    flashColor_ = color;
    flashDuration_ = duration;
    // A zero or negative duration cancels a running flash; a new flash replaces the old one.
    flashLeft_ = duration > 0.0f ? duration : 0.0f;
    drawDirty_ = true;
}

// ---------------------------------------------------------------- drawing

const UiDrawList& UiSystem::drawList() {
    ensureLayout();
    if (drawDirty_ || drawFrame_ != world().time().frameCount()) buildDrawList();
    return impl_->list;
}

void UiSystem::buildDrawList() {
    drawFrame_ = world().time().frameCount();
    drawDirty_ = false;
    projectElements();
    UiDrawList& list = impl_->list;
    list.clear();
    UiFont& font = impl_->font;
    list.atlas = &font.atlas();
    std::vector<size_t>& glyphItems = impl_->glyphItems;
    glyphItems.clear();

    auto shapeItem = [&](const Element& e, const LayoutRect& local, ImageShape shape, const Color& color,
                         float radius, float thickness) {
        if (color.a <= 0.0f) return;
        UiDrawItem it;
        LayoutRect box;
        if (!toScreenBox(e, local, box)) return;
        it.min = box.min;
        it.max = box.max;
        it.color = color;
        switch (shape) {
            case ImageShape::Rect:
                it.shape = UiShape::Rect;
                break;
            case ImageShape::Rounded:
                it.shape = UiShape::RoundedRect;
                break;
            case ImageShape::Circle:
                it.shape = UiShape::Circle;
                break;
            case ImageShape::Ring:
                it.shape = UiShape::Ring;
                break;
        }
        it.radius = radius * e.pxPerUnit;
        it.thickness = thickness * e.pxPerUnit;
        list.items.push_back(it);
    };

    impl_->forEachElement([&](const Element& e) {
        if (!e.visible || !e.obj) return;
        for (const auto& c : e.obj->components()) {
            if (!hasActive(c.get())) continue;
            if (auto* img = c->as<Image>()) {
                shapeItem(e, e.local, img->shape, img->drawnColor(), img->cornerRadius, img->thickness);
            } else if (auto* sl = c->as<ProgressSlider>()) {
                if (sl->fillRect) continue;  // the fill object draws itself
                const ImageShape sh =
                    sl->shape == ImageShape::Rounded ? ImageShape::Rounded : ImageShape::Rect;
                shapeItem(e, e.local, sh, sl->backgroundColor, sl->cornerRadius, 0.0f);
                const float f = sl->normalizedValue();
                if (f <= 0.0f) continue;
                LayoutRect fill = e.local;
                switch (sl->direction) {
                    case SliderDirection::LeftToRight:
                        fill.max.x = fill.min.x + e.local.width() * f;
                        break;
                    case SliderDirection::RightToLeft:
                        fill.min.x = fill.max.x - e.local.width() * f;
                        break;
                    case SliderDirection::BottomToTop:
                        fill.max.y = fill.min.y + e.local.height() * f;
                        break;
                    case SliderDirection::TopToBottom:
                        fill.min.y = fill.max.y - e.local.height() * f;
                        break;
                }
                shapeItem(e, fill, sh, sl->fillColor, sl->cornerRadius, 0.0f);
            } else if (auto* tl = c->as<TextLabel>()) {
                if (tl->text.empty() || tl->color.a <= 0.0f) continue;
                TextStyle st;
                st.size = tl->fontSize;
                st.bold = tl->bold;
                st.align = tl->alignment;
                st.wrap = tl->wrap;
                st.lineSpacing = tl->lineSpacing;
                if (!tl->laid_ || tl->laidText_ != tl->text || !sameStyle(st, tl->laidStyle_) ||
                    !(e.local.min == tl->laidBox_.min && e.local.max == tl->laidBox_.max)) {
                    // The atlas only grows, so glyphs kept from an earlier list keep their texels.
                    tl->glyphs_.clear();
                    font.layout(tl->text, st, e.local, tl->glyphs_);
                    tl->laidText_ = tl->text;
                    tl->laidStyle_ = st;
                    tl->laidBox_ = e.local;
                    tl->laid_ = font.loaded();
                }
                for (const GlyphQuad& q : tl->glyphs_) {
                    LayoutRect box;
                    if (!toScreenBox(e, {q.min, q.max}, box)) continue;
                    UiDrawItem it;
                    it.shape = UiShape::Glyph;
                    it.min = box.min;
                    it.max = box.max;
                    it.color = tl->color;
                    it.uvMin = q.uvMin;
                    it.uvMax = q.uvMax;
                    glyphItems.push_back(list.items.size());
                    list.items.push_back(it);
                }
            }
        }
    });
    // Atlas coordinates are known only now: new glyphs may have grown the atlas.
    const UiAtlas& atlas = font.atlas();
    if (atlas.width > 0 && atlas.height > 0) {
        const float iw = 1.0f / atlas.width, ih = 1.0f / atlas.height;
        for (size_t i : glyphItems) {
            UiDrawItem& it = list.items[i];
            it.uvMin = {it.uvMin.x * iw, it.uvMin.y * ih};
            it.uvMax = {it.uvMax.x * iw, it.uvMax.y * ih};
        }
    }
    if (flashLeft_ > 0.0f && flashDuration_ > 0.0f) {
        UiDrawItem it;
        it.shape = UiShape::Rect;
        it.min = {0.0f, 0.0f};
        it.max = screen_;
        it.color = flashColor_;
        it.color.a = flashColor_.a * (flashLeft_ / flashDuration_);
        list.items.push_back(it);
    }
}

}  // namespace engine
