// What the window's SDL events become for the runner: a quit and a closed window each a quit, a new
// size with its figures, focus gained as focus then activation and focus lost as focus then
// deactivation, a display change, and Alt with Return or keypad Enter (not a repeat) a full-screen
// toggle; other events nothing. Each event is pushed on SDL's queue and pumped through the video
// layer, in its order.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>


#include <cstdlib>

#include "gl_fixture.h"
#include "support/fresh_process.h"
#include "platform/video/video.h"

namespace sdl_window_events_test {

struct Seen {
  int type, a, b;
  bool operator==(const Seen&) const = default;
};

void Record(const VideoEvent& e, void* user) { static_cast<std::vector<Seen>*>(user)->push_back({static_cast<int>(e.kind), e.a, e.b}); }

SDL_Event Window(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

SDL_Event Key(SDL_Keycode sym, Uint16 mod, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(SdlWindowEvents, EachWindowEventBecomesItsVideoEventsInOrder) {
  GLTEST_REQUIRE_DEVICE(dev);  // SDL's video is up
  (void)dev;
  std::vector<Seen> seen;
  Video_PumpEvents(Record, &seen);  // whatever was queued before
  seen.clear();
  const struct {
    const char* name;
    SDL_Event event;
    std::vector<Seen> want;
  } rows[] = {
      {"a closed window", Window(SDL_WINDOWEVENT_CLOSE), {{VEV_QUIT, 0, 0}}},
      {"a new size", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 200), {{VEV_RESIZED, 320, 200}}},
      {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{VEV_FOCUS_GAINED, 0, 0}, {VEV_ACTIVATED, 0, 0}}},
      {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), {{VEV_FOCUS_LOST, 0, 0}, {VEV_DEACTIVATED, 0, 0}}},
      {"a window moved", Window(SDL_WINDOWEVENT_MOVED, 5, 6), {}},
      {"Alt and Return", Key(SDLK_RETURN, KMOD_LALT, false), {{VEV_TOGGLE_FULLSCREEN, 0, 0}}},
      {"Alt and keypad Enter", Key(SDLK_KP_ENTER, KMOD_RALT, false), {{VEV_TOGGLE_FULLSCREEN, 0, 0}}},
      {"Alt and Return held", Key(SDLK_RETURN, KMOD_LALT, true), {}},
      {"Return alone", Key(SDLK_RETURN, KMOD_NONE, false), {}},
      {"Alt and Space", Key(SDLK_SPACE, KMOD_LALT, false), {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SDL_Event e = r.event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    seen.clear();
    Video_PumpEvents(Record, &seen);
    EXPECT_EQ(seen, r.want);
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  SDL_Event display{};
  display.type = SDL_DISPLAYEVENT;
  ASSERT_EQ(SDL_PushEvent(&display), 1);
  seen.clear();
  Video_PumpEvents(Record, &seen);
  EXPECT_EQ(seen, (std::vector<Seen>{{VEV_QUIT, 0, 0}, {VEV_DISPLAY_CHANGED, 0, 0}}));
}

// A window is made with the frame the game asked for: sizeable or not, bordered or not, hidden
// until shown. Each pair is made in a new process, as the game makes its one window.
TEST(SdlWindowMaking, TheWindowTakesTheSizeableAndBorderlessItWasAskedFor) {
  if (const char* told = FreshProcessArgument()) {
    VideoWindowDesc desc;
    desc.clientWidth = desc.clientHeight = 64;
    desc.sizeable = told[0] == '1';
    desc.borderless = told[1] == '1';
    if (!Video_Backend() || !Video_Init(true) || !Video_CreateWindow(desc)) std::exit(kFreshProcessCannotRunHere);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) std::exit(kFreshProcessCannotRunHere);
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (((flags & SDL_WINDOW_RESIZABLE) != 0) != desc.sizeable) std::exit(4);
    if (((flags & SDL_WINDOW_BORDERLESS) != 0) != desc.borderless) std::exit(5);
    if ((flags & SDL_WINDOW_HIDDEN) == 0) std::exit(6);
    std::exit(0);
  }
  for (const char* pair : {"00", "10", "01", "11"}) {
    SCOPED_TRACE(std::string("sizeable and borderless: ") + pair);
    const int code = RunTestInFreshProcess(pair);
    if (code == kFreshProcessCannotRunHere) GTEST_SKIP() << "no window could be made here";
    EXPECT_EQ(code, 0) << "4: sizeable wrong, 5: borderless wrong, 6: shown before asked";
  }
}

}  // namespace sdl_window_events_test
