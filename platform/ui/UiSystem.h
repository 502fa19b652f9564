// The UI module: canvases, rectangle layout, pointer routing and the draw list.
//
// Depends on core, math, input and scene (for registration). The renderer reads
// drawList() and atlas() through a provider callback; it gives the UI the screen
// size (setScreenSize; headless default 540 x 960) and, for world-space canvases,
// the active camera's projection x view matrix (setViewProjection).
//
// Each frame:
//  - step 3 (routeInput, after Input applied the frame's events): every pointer
//    event of the stream is routed in order. A press goes to the topmost raycast
//    target under the pointer and from it to the nearest object (itself or an
//    ancestor) with an active PointerArea and/or an interactable Button. That
//    object keeps the press: drags and the release go to it wherever the pointer
//    is; a Button clicks when the release is over it; an interactable
//    ProgressSlider takes the value under the press and each of its drags.
//    Then the game's own pointer (below) is routed the same way with a press of its own.
//  - lateUpdate: the layout of every active canvas (anchors, layout groups, transform
//    sync) brought up to date, after on late frame so it sees this frame's changes.
//    Each canvas keeps its tree of elements with what their last layout read (the
//    UiRect fields, the layout group's fields, the object's active flag, its transform's
//    change stamp, its children and components); the check compares and lays out again
//    only the subtrees where something differs (from the parent of a child of a layout
//    group, whose row it changes). A new screen size or canvas scale lays out the whole
//    canvas; a change of children or components, or a canvas coming or going, rebuilds
//    that canvas's tree. A frame where nothing changed does no layout work.
//  - drawList(): rebuilt on demand when stale; in draw order (world-space canvases,
//    then screen-space ones by sortOrder, each in hierarchy pre-order, then the
//    screen flash on top).
//
// Limitations: rotation of UI elements is not drawn (each element draws as the
// screen-aligned box around its corners); no clipping or masks.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Subsystem.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTypes.h"

#include <memory>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class UiFont;
class Button;
class PointerArea;
struct PointerEvent;

// Counters of the layout since the system was made (a test or a profile compares two reads).
struct UiStats {
    long long checks = 0;           // times the layout was brought up to date (at least once a frame)
    long long elementsLaidOut = 0;  // elements placed again, over every check
    long long treeBuilds = 0;       // canvas trees (re)built from the hierarchy
    int elements = 0;               // elements of the laid-out canvases now, hidden ones included
};

class UiSystem : public Subsystem {
  public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    // After Input (-100) in routeInput; after the feedback module's moves in lateUpdate.
    int priority() const override { return -50; }
    void routeInput() override;
    void lateUpdate(float dt) override;
    void sceneUnloading() override;

    // --- screen and camera ---
    void setScreenSize(Vector2 pixels);
    Vector2 screenSize() const { return screen_; }
    void setViewProjection(const Matrix4x4& projectionTimesView);
    void clearViewProjection();
    bool hasViewProjection() const { return hasViewProj_; }

    // --- layout and queries ---
    // Brings the layout of every active canvas up to date now (lays out what changed).
    void updateLayout();
    // Brings it up to date when that was not done yet this frame or a change was noted since.
    void ensureLayout();
    // Lays every canvas out again from its hierarchy at the next update (and redraws).
    void markLayoutDirty();
    const UiStats& stats() const { return stats_; }
    // Screen rectangle (pixels) of an element in the latest layout; false when the
    // object is not an active element of an active canvas.
    bool screenRect(const GameObject& obj, LayoutRect& out);
    // Topmost raycast target under a screen point, or nullptr.
    GameObject* raycast(Vector2 screenPos);
    // Queues a press and release at the centre of the element's screen rectangle
    // (the runner's "click on an object"); false when it is not on screen.
    bool click(const GameObject& obj);

    // --- the game's own pointer (the autoplay demo's hands), apart from the player's ---
    // Queued like Input's events and routed at the next input step, after the player's, with
    // a press of its own. Its presses pass through every element under the pass-through
    // object (the start screen a demo plays behind) to what lies beneath. Nothing of it
    // reaches Input: pointer state that game code reads there stays the player's alone.
    void syntheticDown(Vector2 screenPos);
    void syntheticMove(Vector2 screenPos);
    void syntheticUp(Vector2 screenPos);
    // nullptr: nothing passed through.
    void setSyntheticPassThrough(GameObject* obj);
    bool syntheticHeld() const;

    // --- drawing ---
    const UiDrawList& drawList();
    const UiAtlas& atlas();
    UiFont& font();
    // Full-screen colour that fades to transparent over 'duration' seconds (scaled time).
    void flash(const Color& color, float duration);
    bool flashing() const { return flashLeft_ > 0.0f; }

    // --- used by the components ---
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    // A layout component became active: queries check the layout again, even this frame.
    void noteLayoutChange() { pending_ = true; }
    // A layout component was created on 'obj': the tree holding it is built anew.
    void noteLayoutComponentCreated(const GameObject& obj);

    struct Element;
    struct Tree;

  private:
    struct Impl;
    void arrangeTrees();
    void buildTree(Tree& t);
    // Compares what the tree's last layout read with the scene now; marks elements dirty
    // (false: the structure changed, the tree is to be built anew).
    bool checkTree(Tree& t);
    void markDirty(Tree& t, int index);
    // Lays out the elements [from, to) of the tree, in order (parents before children).
    void layoutRange(Tree& t, int from, int to);
    void layoutRoot(Tree& t);
    void layoutElement(Tree& t, int index);
    void projectElement(Element& e);
    void projectElements();
    bool toScreen(const Element& e, Vector2 p, Vector2& out) const;
    bool toScreenBox(const Element& e, const LayoutRect& r, LayoutRect& out) const;
    // Routes one event for the pointer whose press 'press' holds; hits under 'skip' do not count.
    void routeEvent(const PointerEvent& e, Ref<GameObject>& press, const GameObject* skip);
    GameObject* raycastSkipping(Vector2 screenPos, const GameObject* skip);
    // An interactable slider pressed or dragged at p takes the value there.
    void slide(GameObject& handler, Vector2 p);
    void buildDrawList();
    std::unique_ptr<Impl> impl_;
    std::vector<Ref<Canvas>> canvases_;
    Vector2 screen_{540.0f, 960.0f};
    Matrix4x4 viewProj_;
    bool hasViewProj_ = false;
    int64_t checkedFrame_ = -1;
    int64_t drawFrame_ = -1;
    bool pending_ = true;          // a change was noted since the last check
    bool canvasesChanged_ = true;  // the set of canvases or their order
    bool rebuildAll_ = true;
    bool screenChanged_ = true;
    bool projectionChanged_ = true;  // world-space elements to project again
    bool drawDirty_ = true;
    UiStats stats_;
    Color flashColor_;
    float flashDuration_ = 0.0f;
    float flashLeft_ = 0.0f;
};

}  // namespace engine
