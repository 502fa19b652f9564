// The window's event pump: SDL events become engine WindowEvents with positions in
// frame pixels from the bottom-left, SDL key names, and a close request.
#include "platform/render/Camera.h"

#include "RenderFixture.h"
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace engine;

using EventPump = RenderFixture;

TEST_F(EventPump, SdlEventsArriveAsPointerKeyAndQuitEvents) {
    std::vector<WindowEvent> got;
    rs->setEventHandler([&](const WindowEvent& e) { got.push_back(e); });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;  // window rows count from the top
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 400;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 400;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&e);
    EXPECT_TRUE(rs->pollEvents());

    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].type, WindowEventType::PointerDown);
    EXPECT_EQ(got[0].position, (Vector2{10, static_cast<float>(height - 20)}));
    EXPECT_EQ(got[0].pointerId, -1) << "the mouse";
    EXPECT_EQ(got[1].type, WindowEventType::PointerMove);
    EXPECT_EQ(got[1].position, (Vector2{30, static_cast<float>(height - 400)}));
    EXPECT_EQ(got[2].type, WindowEventType::PointerUp);
    EXPECT_EQ(got[3].type, WindowEventType::KeyDown);
    EXPECT_EQ(got[3].key, "Space");
    EXPECT_EQ(got[4].type, WindowEventType::KeyUp);
    EXPECT_EQ(got[4].key, "W");

    got.clear();
    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(rs->pollEvents()) << "a close request ends the window loop";
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, WindowEventType::Quit);
}

// Window mode draws the same frame and shows it; here on SDL's offscreen driver, so
// the path runs without a display (under Xvfb the x11 driver shows a real window).
TEST(WindowMode, FramesAreDrawnShownAndReadBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    World world;
    RenderSystem& rs = world.system<RenderSystem>();
    RenderSettings s;
    s.mode = RenderMode::Window;
    s.width = 200;
    s.height = 300;
    s.vsync = false;
    if (!rs.init(s)) GTEST_SKIP() << "no OpenGL 3.3 context can be made on this machine";
    EXPECT_EQ(rs.mode(), RenderMode::Window);
    GameObject* cam = world.createObject("Camera");
    cam->addComponent<Camera>()->clearColor = {0.2f, 0.4f, 0.6f, 1};
    EXPECT_TRUE(rs.pollEvents());
    world.tick(1.0f / 60.0f);
    EXPECT_EQ(rs.width(), 200);
    EXPECT_EQ(rs.height(), 300);
    EXPECT_TRUE(near(rs.pixel(100, 150), {0.2f, 0.4f, 0.6f}, 0.01f));
}

TEST_F(EventPump, GameControllerStickAndButtonsArriveAsStickAndPadKeys) {
    // A virtual controller, as SDL would report a real one. SDL holds controller events back
    // while no window has the focus, and the offscreen window never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) GTEST_SKIP() << "no virtual joystick here: " << SDL_GetError();
    std::vector<WindowEvent> got;
    rs->setEventHandler([&](const WindowEvent& e) { got.push_back(e); });
    EXPECT_TRUE(rs->pollEvents());  // the device arrives and is opened
    SDL_Joystick* joy = nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && !joy; ++i)
        if (SDL_JoystickIsVirtual(i)) joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    ASSERT_NE(joy, nullptr) << "the pump did not open the controller";
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away: up
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    got.clear();
    EXPECT_TRUE(rs->pollEvents());
    bool stick = false, a = false;
    for (const auto& e : got) {
        if (e.type == WindowEventType::StickMoved && e.position == Vector2{1.0f, 1.0f}) stick = true;
        if (e.type == WindowEventType::KeyDown && e.key == "Pad A") a = true;
    }
    EXPECT_TRUE(stick);
    EXPECT_TRUE(a);
    SDL_JoystickDetachVirtual(index);
    got.clear();
    EXPECT_TRUE(rs->pollEvents());
    bool centred = false;
    for (const auto& e : got)
        if (e.type == WindowEventType::StickMoved && e.position == Vector2{0.0f, 0.0f}) centred = true;
    EXPECT_TRUE(centred) << "a controller that goes away leaves the stick centred";
}
