// The sdl backend's app side: SDL events into the world (pointer, touches, back key, lifecycle) and
// the world's sound through the mixer's voices. No window is needed: events are made by hand, and sound
// goes to SDL's dummy driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSounds.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "scene/World.h"
#include "sdl/Audio.h"
#include "sdl/SdlAudioOutput.h"
#include "sdl/SdlInput.h"
#include "support/WorldFixture.h"

namespace eng::sdl {
namespace {

// ---- input ----

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  // The event type picks which member of the SDL_Event union is filled: motion for a move, button
  // for a press or release, so callers may pass only these mouse types. Coordinates are window
  // units, not drawable pixels. A `which` of SDL_TOUCH_MOUSEID marks a mouse event that SDL made
  // from a touch.
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Unlike the mouse, SDL gives finger positions as fractions of the window, 0 to 1, so x and y here
// must not be pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Window changes share one SDL event type; what happened is in window.event.
SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// A nonzero repeat marks a key-down that the system generates while the key is held.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

// Records the app events it is sent.
class LifecycleProbe : public Behaviour {
 public:
  // Kept in order of arrival, so a test can check sequence and duplicates as well as presence.
  std::vector<std::string> events;
  void OnAppPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
  void OnAppFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
  void OnAppQuit() override { events.push_back("quit"); }
};

// Feeds hand-made events through SdlInput and reads the result back from the world's Input.
class SdlInputTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    // A 540 x 960 window on a 2x screen, the game letterboxed 100 pixels in from the left.
    input.SetMapping({540.f, 960.f}, {1080.f, 1920.f}, {100.f, 0.f, 880.f, 1920.f});
  }
  // One frame: the events, then the world's step.
  void Frame(std::initializer_list<SDL_Event> events) {
    // The order matters: all of a frame's events go in first, EndEvents closes the batch once, and
    // only then does the world step. The tests read Input after the step, so one-frame states such
    // as PointerDown must still hold at that point.
    for (const SDL_Event& e : events) input.Handle(e);
    input.EndEvents();
    Step();
  }
  Input& In() { return world->GetInput(); }
  // Built from *world while the fixture is constructed, so the base class must already have
  // created the world by then; SetUp would be too late.
  SdlInput input{*world};
};

TEST_F(SdlInputTest, MouseDrivesThePointerInGamePixels) {
  Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)});
  EXPECT_TRUE(In().PointerDown());
  EXPECT_EQ(In().PointerPosition(), glm::vec2(100.f, 400.f));  // x2, then 100 px of letterbox off
  // A burst of moves in one frame arrives as its last position.
  Frame({Mouse(SDL_MOUSEMOTION, 110, 200), Mouse(SDL_MOUSEMOTION, 150, 260)});
  EXPECT_TRUE(In().PointerHeld());
  EXPECT_TRUE(In().PointerMovedThisFrame());
  EXPECT_EQ(In().PointerPosition(), glm::vec2(200.f, 520.f));
  Frame({Mouse(SDL_MOUSEBUTTONUP, 160, 270)});
  EXPECT_TRUE(In().PointerUp());
  // No motion event precedes this release, so the position has to come from the button event
  // itself: 160 x 2 - 100 = 220 and 270 x 2 = 540.
  EXPECT_EQ(In().PointerPosition(), glm::vec2(220.f, 540.f)) << "released where the button came up";
  // A press and release in one frame are seen on two frames, as a tap.
  Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEBUTTONUP, 10, 10)});
  EXPECT_TRUE(In().PointerDown());
  // This frame has no events of its own. The release held back from the previous frame is
  // delivered here, which is why EndEvents must run even when nothing arrived.
  Frame({});
  EXPECT_TRUE(In().PointerUp());
}

TEST_F(SdlInputTest, TouchesAreTouchesAndTheFirstFingerIsThePointer) {
  Frame({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)});
  ASSERT_EQ(In().TouchCount(), 1);
  EXPECT_EQ(In().Touches()[0].phase, TouchPhase::Began);
  // Fractions scale by the drawable size before the letterbox comes off: 0.5 x 1080 - 100 = 440
  // and 0.25 x 1920 = 480.
  EXPECT_EQ(In().Touches()[0].position, glm::vec2(440.f, 480.f));
  EXPECT_TRUE(In().PointerDown());
  EXPECT_EQ(In().PointerPosition(), glm::vec2(440.f, 480.f));
  // SDL's mouse copy of the touch must not press twice or move the pointer.
  Frame(
      {Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_TOUCH_MOUSEID), Mouse(SDL_MOUSEMOTION, 0, 0, SDL_TOUCH_MOUSEID)});
  // The finger is still down and sent nothing new, so it stays in the list as Stationary rather
  // than dropping out.
  EXPECT_EQ(In().Touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(In().PointerPosition(), glm::vec2(440.f, 480.f));
  // A second finger is a touch, not the pointer.
  Frame({Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)});
  ASSERT_EQ(In().TouchCount(), 2);
  EXPECT_EQ(In().Touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(In().Touches()[1].phase, TouchPhase::Began);
  EXPECT_EQ(In().PointerPosition(), glm::vec2(440.f, 960.f));
  Frame({Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
  // The lifted finger stays listed for the frame in which it ends, so game code can see the Ended
  // phase; it is gone one frame later.
  ASSERT_EQ(In().TouchCount(), 2);
  EXPECT_EQ(In().Touches()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(In().PointerUp());
  Frame({Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f)});
  ASSERT_EQ(In().TouchCount(), 1) << "an ended finger is reported once";
  // SDL's finger 8 shows up as id 1: touch ids are not SDL's finger ids.
  EXPECT_EQ(In().Touches()[0].id, 1);
  EXPECT_FALSE(In().PointerHeld()) << "the second finger does not take the pointer over";
}

TEST_F(SdlInputTest, EscapeIsTheBackKeyOncePerPress) {
  Frame({Key(SDLK_ESCAPE)});
  EXPECT_TRUE(In().BackPressed());
  Frame({Key(SDLK_ESCAPE, 1), Key(SDLK_a)});
  EXPECT_FALSE(In().BackPressed()) << "key repeat and other keys are not the back key";
  // SDL reports the Android back button as SDLK_AC_BACK, so both keys must lead to the same
  // BackPressed.
  Frame({Key(SDLK_AC_BACK)});
  EXPECT_TRUE(In().BackPressed());
}

TEST_F(SdlInputTest, WindowEventsAreTheAppLifecycle) {
  auto& probe = world->Create("Probe").Add<LifecycleProbe>();
  Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_TRUE(input.Minimised());
  // Taking the change also clears it, so the caller acts once per transition; the next call
  // returns nullopt.
  EXPECT_EQ(input.TakePauseChange(), std::optional<bool>(true));
  EXPECT_EQ(input.TakePauseChange(), std::nullopt);
  Frame({Window(SDL_WINDOWEVENT_MINIMIZED)});  // repeated: no second pause
  Frame({Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_FALSE(input.Minimised());
  Frame({Window(SDL_WINDOWEVENT_CLOSE)});
  EXPECT_TRUE(input.QuitPosted());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Frame({quit});  // the window's close and SDL's quit: one app-quit event
  // Pause comes before blur although SDL sent the focus loss first: within a frame the order is
  // not simply that of the SDL events. The repeated minimise adds no second pause.
  EXPECT_EQ(probe.events, (std::vector<std::string>{"pause", "blur", "resume", "focus", "quit"}));
}

// ---- audio ----

class ScopedEnv {
 public:
  // Remembers the old value before overwriting it. It is copied into a string because the pointer
  // from getenv may stop being valid once setenv runs.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    // The final 1 means overwrite. With 0, a driver already set in the environment would win over
    // the one the test asks for.
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // A variable that was unset before is removed again, which is not the same as leaving it set
    // to an empty string.
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Runs the real output on SDL's dummy driver, with every clip rendered before a test body starts.
class SdlAudioOutputTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    test::RegisterTestSounds(AudioClips::Of(*world));
    output = SdlAudioOutput::Install(*world, [this](const std::string& l) { log.push_back(l); });
    // A skip here leaves out the test body, but TearDown still runs, so Close is also called on an
    // output that never opened.
    if (!output->IsOpen()) GTEST_SKIP() << "the dummy audio driver does not open here";
    // Without this wait, a one-shot could be skipped and a loop left waiting for its clip, and the
    // checks made straight after Play would depend on timing.
    output->WaitForClips();
  }
  void TearDown() override { output->Close(); }
  std::shared_ptr<AudioClip> Clip(const char* name) { return AudioClips::Load(*world, name); }

  // Members are built before SetUp runs, so the driver is chosen before the output opens SDL
  // audio. It is declared before output, so the old value comes back only after this fixture has
  // let go of its output.
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  std::vector<std::string> log;
  std::shared_ptr<SdlAudioOutput> output;
};

// One length: what the catalogue declares (and the world's sources count with, headless too) is what plays.
TEST_F(SdlAudioOutputTest, RendersEveryRecipeAtTheCataloguesLength) {
  auto& clips = AudioClips::Of(*world);
  EXPECT_EQ(output->Device()->ClipNames(), clips.Names());
  for (const std::string& name : output->Device()->ClipNames()) {
    // Pcm holds interleaved samples, one per channel for each frame, so the count is divided by
    // kChannels before the rate turns frames into seconds. With two channels, 2000 samples would
    // be 1000 frames.
    const double frames = static_cast<double>(output->Device()->Pcm(name).size()) / synth::kChannels;
    EXPECT_NEAR(clips.Get(name)->length, frames / synth::kRate, 1e-6) << name;
  }
  // Install also makes this output the one the world hands out, which is how AudioSource reaches
  // it.
  EXPECT_EQ(&AudioOutput::Of(*world), output.get());
}

TEST_F(SdlAudioOutputTest, VoicesPauseResumeChangeVolumeAndStop) {
  const auto voice = output->Play(*Clip("Audio/Win"), 0.5f, true, false);
  ASSERT_NE(voice, 0u);
  const int channel = output->ChannelOf(voice);
  // Being above 0 also rules out the -1 that ChannelOf gives for a voice without a channel.
  ASSERT_GT(channel, 0) << "effects never take the music channel";
  EXPECT_TRUE(output->IsAudible(voice));
  EXPECT_EQ(output->Device()->Level(channel), Audio::kMaxLevel / 2);
  output->SetVolume(voice, 0.25f);
  // Volume maps linearly to the mixer's level: 0.25 gives 32, which fits a kMaxLevel of 128, where
  // the 0.5 above gives 64.
  EXPECT_EQ(output->Device()->Level(channel), 32);
  output->Pause(voice);
  EXPECT_FALSE(output->IsAudible(voice));
  output->Resume(voice);
  EXPECT_TRUE(output->IsAudible(voice));
  output->Stop(voice);
  EXPECT_FALSE(output->IsAudible(voice));
  EXPECT_EQ(output->ChannelOf(voice), -1);
  // A stopped voice no longer steers the channel another sound now plays on.
  const auto next = output->Play(*Clip("Audio/Win"), 1.f, true, false);
  // The new sound may have been given the same channel. If the old handle still reached it, the
  // level would drop to 0 instead of staying at full.
  output->SetVolume(voice, 0.f);
  EXPECT_EQ(output->Device()->Level(output->ChannelOf(next)), Audio::kMaxLevel);
}

TEST_F(SdlAudioOutputTest, MusicIsOneVoiceAtATimeOnTheMusicChannel) {
  const auto first = output->Play(*Clip("Audio/Music"), 1.f, true, true);
  EXPECT_EQ(output->ChannelOf(first), Audio::kMusicChannel);
  // Starting music ends the music before it, even with a different clip. Music volume is read as a
  // float through MusicVolume, not as a channel level.
  const auto second = output->Play(*Clip("Audio/Win"), 0.5f, true, true);
  EXPECT_FALSE(output->IsAudible(first));
  EXPECT_TRUE(output->IsAudible(second));
  EXPECT_FLOAT_EQ(output->Device()->MusicVolume(), 0.5f);
  output->SetVolume(first, 1.f);  // the replaced voice changes nothing
  EXPECT_FLOAT_EQ(output->Device()->MusicVolume(), 0.5f);
}

TEST_F(SdlAudioOutputTest, AppPauseHoldsEverySoundAndKeepsTheGamesPauses) {
  const auto a = output->Play(*Clip("Audio/Win"), 1.f, true, false);
  const auto b = output->Play(*Clip("Audio/Lose"), 1.f, true, false);
  const auto music = output->Play(*Clip("Audio/Music"), 1.f, true, true);
  // Two kinds of pause overlap here: the game's pause on b and the app's pause on everything.
  // Ending the app's pause must lift only its own, so the two have to be tracked separately.
  output->Pause(b);
  output->SetAppPaused(true);
  EXPECT_FALSE(output->IsAudible(a));
  EXPECT_FALSE(output->IsAudible(music));
  const auto during = output->Play(*Clip("Audio/Coin"), 1.f, true, false);
  EXPECT_FALSE(output->IsAudible(during)) << "a sound started in the background waits";
  output->SetAppPaused(false);
  EXPECT_TRUE(output->IsAudible(a));
  EXPECT_TRUE(output->IsAudible(music));
  EXPECT_TRUE(output->IsAudible(during));
  EXPECT_FALSE(output->IsAudible(b)) << "paused by the game, it stays paused";
}

TEST_F(SdlAudioOutputTest, AudioSourcesPlayThroughIt) {
  auto& source = world->Create("Source").Add<AudioSource>();
  source.clip = Clip("Audio/Music");
  source.loop = true;
  source.music = true;
  Step();
  source.Play();
  EXPECT_TRUE(output->Device()->IsMusicPlaying());
  source.Stop();
  EXPECT_FALSE(output->Device()->IsMusicPlaying());
  // TearDown closes the output again after this, so a second Close has to be harmless.
  output->Close();
  source.Play();  // after the device closed: silent, no crash
  EXPECT_FALSE(output->IsOpen());
}

// Clips render on a worker; these wait in their recipe until the test opens the gate, so "not ready
// yet" is certain. Nothing asked for meanwhile blocks: looping voices start once their clip is in, a
// one-shot is skipped, and what the game did to a waiting voice holds when it starts.
TEST(SdlAudioOutputWaiting, LoopsStartWhenTheirClipIsReadyOneShotsAreSkipped) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  struct Gate {
    std::promise<void> promise;
    bool opened = false;
    void Open() {
      // A promise can be fulfilled only once; a second set_value throws std::future_error. The
      // flag lets the destructor call Open after the test has already done so.
      if (!opened) promise.set_value();
      opened = true;
    }
    ~Gate() { Open(); }  // also after a failed assertion: the worker must not hang the exit
  } gate;
  // A shared_future can be copied and waited on many times, which one gate for several recipes
  // needs.
  const std::shared_future<void> open = gate.promise.get_future().share();
  // The outer lambda borrows `open`, but each recipe captures its own copy, so rendering on the
  // worker does not depend on the local variable.
  auto recipe = [&open](float seconds, bool loop, bool gated) {
    return std::make_shared<const synth::SoundRecipe>(
        synth::SoundRecipe{seconds, loop, 0.7f, [open, gated, seconds](synth::Track& t) {
                             if (gated) open.wait();
                             synth::Voice v;
                             t.Play(0.f, seconds * 0.8f, v);
                           }});
  };
  World world;
  auto& clips = AudioClips::Of(world);
  clips.Register("Audio/Tone", recipe(0.05f, true, false));  // shortest: rendered first
  clips.Register("Audio/Hit", recipe(0.2f, false, true));
  clips.Register("Audio/Loop", recipe(0.5f, true, true));
  clips.Register("Audio/Music", recipe(1.f, true, true));
  SdlAudioOutput output(world);
  if (!output.IsOpen()) GTEST_SKIP() << "the dummy audio driver does not open here";
  // Tone has no gate, so its samples can be had while the others wait. The next check confirms
  // that Loop is still pending; otherwise the waiting cases below would prove nothing.
  ASSERT_FALSE(output.Device()->Pcm("Audio/Tone").empty());
  ASSERT_FALSE(output.Device()->IsReady("Audio/Loop"));

  // Each of these voices meets a different fate while its clip is missing: a one-shot, a plain
  // loop, a loop paused, a loop stopped, and music that later music replaces. Play returns a
  // handle for each at once, so the game can act on a voice that has no channel yet.
  const auto hit = output.Play(*clips.Get("Audio/Hit"), 1.f, false, false);
  const auto loop = output.Play(*clips.Get("Audio/Loop"), 0.5f, true, false);
  const auto paused = output.Play(*clips.Get("Audio/Loop"), 1.f, true, false);
  output.Pause(paused);
  const auto stopped = output.Play(*clips.Get("Audio/Loop"), 1.f, true, false);
  output.Stop(stopped);
  const auto replaced = output.Play(*clips.Get("Audio/Music"), 1.f, true, true);
  // Pump gives waiting voices a chance to start; with the gate shut, none may.
  output.Pump();
  EXPECT_EQ(output.ChannelOf(loop), -1) << "nothing plays before its clip is ready";
  EXPECT_EQ(output.Device()->PlayingCount(), 0);
  const auto music = output.Play(*clips.Get("Audio/Tone"), 1.f, true, true);
  EXPECT_TRUE(output.IsAudible(music)) << "a ready clip plays at once";

  gate.Open();
  // No Pump follows, so WaitForClips must itself start the waiting voices as well as wait for the
  // rendering.
  output.WaitForClips();
  ASSERT_GT(output.ChannelOf(loop), 0);
  EXPECT_TRUE(output.IsAudible(loop));
  // The volume passed to Play while the clip was missing is kept and applied at the start.
  EXPECT_EQ(output.Device()->Level(output.ChannelOf(loop)), Audio::kMaxLevel / 2);
  ASSERT_GT(output.ChannelOf(paused), 0);
  EXPECT_FALSE(output.IsAudible(paused)) << "paused while it waited, it starts paused";
  EXPECT_EQ(output.ChannelOf(hit), -1) << "a one-shot would sound late: skipped";
  EXPECT_EQ(output.ChannelOf(stopped), -1);
  EXPECT_EQ(output.ChannelOf(replaced), -1) << "later music replaced it before it could start";
  EXPECT_TRUE(output.IsAudible(music));
  // The three are loop, paused and music: a paused voice still holds its channel and counts as
  // playing.
  EXPECT_EQ(output.Device()->PlayingCount(), 3);
  output.Close();
}

TEST(SdlAudioOutputSilent, NoDeviceIsOneLogLineAndVoicesStillComeBack) {
  // SDL cannot open a driver it does not know, which stands in for a machine without sound.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  World world;
  test::RegisterTestSounds(AudioClips::Of(world));
  // Declared before output, so the log outlives the callback that refers to it.
  std::vector<std::string> log;
  SdlAudioOutput output(world, [&](const std::string& l) { log.push_back(l); });
  EXPECT_FALSE(output.IsOpen());
  const auto voice = output.Play(*AudioClips::Load(world, "Audio/Win"), 1.f, false, false);
  // A silent output still returns a nonzero handle, so callers need no special case for missing
  // sound.
  EXPECT_NE(voice, 0u);
  EXPECT_FALSE(output.IsAudible(voice));
  output.Pause(voice);
  output.SetVolume(voice, 0.5f);
  output.Stop(voice);
  output.SetAppPaused(true);
  // The failed open is reported once; the voice calls above add nothing, so a silent game does not
  // flood its log.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("silent"), std::string::npos);
  EXPECT_GT(AudioClips::Of(world).Get("Audio/Win")->length, 0.f) << "the lengths are known even when silent";
}

}  // namespace
}  // namespace eng::sdl
