/*
 * Plays clips through AudioSource components into a headless output that records plays instead of
 * making sound. A source hands its clip, volume and flags to the output and gets a voice, whose
 * state and volume the tests then query directly. Stepping the world lets clips run out and
 * carries later volume changes from source to voice. The last test uses the output without a world
 * to check how many voices it remembers.
 */
#include <gtest/gtest.h>

#include "audio/AudioClip.h"
#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

using test::WorldFixture;
using State = eng::HeadlessAudioOutput::State;

class AudioTest : public WorldFixture {
 protected:
  // The headless output is installed before the source is added, so the tests can inspect the same
  // output the source plays to.
  eng::HeadlessAudioOutput& out = eng::HeadlessAudioOutput::Install(*world);
  eng::AudioClips& clips = eng::AudioClips::Of(*world);
  eng::SceneObject& obj = world->Create("GameManager");
  eng::AudioSource& source = obj.Add<eng::AudioSource>();

  void SetUp() override {
    // Lengths are in seconds: 0.5 is 32 frames and 0.25 is 16, which the step counts below rely
    // on.
    clips.Register("Audio/Merge Success", 0.5f);
    clips.Register("Audio/Merge Fail", 0.25f);
    clips.Register("Audio/Music", 8.f);
    source.clip = eng::AudioClips::Load(*world, "Audio/Merge Success");
  }
};

TEST_F(AudioTest, ClipsByPathAreSharedAndUnknownOnesLogOnce) {
  auto a = eng::AudioClips::Load(*world, "Audio/Merge Success");
  EXPECT_EQ(a, eng::AudioClips::Load(*world, "Audio/Merge Success"));
  EXPECT_TRUE(a->known);
  EXPECT_FLOAT_EQ(a->length, 0.5f);

  auto missing = eng::AudioClips::Load(*world, "Audio/Nope");
  EXPECT_EQ(missing, eng::AudioClips::Load(*world, "Audio/Nope"));
  EXPECT_FALSE(missing->known);
  EXPECT_EQ(missing->name, "Audio/Nope");
  EXPECT_EQ(world->GetLog().Count("Audio clip not found: 'Audio/Nope'"), 1);
  EXPECT_FALSE(clips.Has("Audio/Nope"));

  // Declared later (a backend that brings it): the clip already handed out learns its length.
  clips.Register("Audio/Nope", 1.5f);
  EXPECT_TRUE(missing->known);
  EXPECT_FLOAT_EQ(missing->length, 1.5f);
  clips.Register("Audio/Bad", -1.f);
  // A negative length is stored as 0.
  EXPECT_FLOAT_EQ(eng::AudioClips::Load(*world, "Audio/Bad")->length, 0.f);
  EXPECT_EQ(clips.Names(), (std::vector<std::string>{"Audio/Bad", "Audio/Merge Fail", "Audio/Merge Success",
                                                     "Audio/Music", "Audio/Nope"}));
}

TEST_F(AudioTest, PlayIsRecordedAndLastsTheClipLengthInRealTime) {
  Step(4);
  world->SetTimeScale(0.2f);  // slow motion does not stretch sound
  source.volume = 0.8f;
  source.Play();
  ASSERT_EQ(out.Plays().size(), 1u);
  const auto& rec = out.Plays().back();
  EXPECT_EQ(rec.clip, "Audio/Merge Success");
  EXPECT_FLOAT_EQ(rec.volume, 0.8f);
  EXPECT_FLOAT_EQ(rec.time, 4 * kDt);
  EXPECT_FALSE(rec.music);
  EXPECT_TRUE(source.IsPlaying());
  // 31 frames are just short of the 0.5 s. Were sound scaled by 0.2, it would last 160 frames.
  Step(31);
  EXPECT_TRUE(source.IsPlaying());
  Step();  // 0.5 s of real time
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, OneShotsMuteAndVolumeChanges) {
  source.volume = 0.5f;
  source.PlayOneShot(eng::AudioClips::Load(*world, "Audio/Merge Fail"), 0.5f);
  EXPECT_EQ(out.Plays().back().clip, "Audio/Merge Fail");
  // The source's volume times the one-shot's own scale: 0.5 x 0.5.
  EXPECT_FLOAT_EQ(out.Plays().back().volume, 0.25f);
  EXPECT_EQ(source.clip->name, "Audio/Merge Success");  // the clip stays
  EXPECT_TRUE(source.IsPlaying());

  source.Play();
  const auto voice = out.Plays().back().voice;
  source.mute = true;
  Step();  // the change reaches the sound at the source's next frame
  EXPECT_FLOAT_EQ(out.VoiceVolume(voice), 0.f);
  source.mute = false;
  source.volume = 7.f;  // out of range: full volume
  Step();
  EXPECT_FLOAT_EQ(out.VoiceVolume(voice), 1.f);

  source.PlayOneShot(nullptr);
  // The null clip added no record; the two are the one-shot and the Play.
  EXPECT_EQ(out.Plays().size(), 2u);
  EXPECT_TRUE(world->GetLog().Contains("AudioSource on 'GameManager': PlayOneShot without a clip"));
}

TEST_F(AudioTest, ASourceThatFellSilentFollowsVolumeAgainOnceItPlays) {
  source.Play();
  Step(40);  // the clip ended long ago: the source has nothing to follow
  EXPECT_FALSE(source.IsPlaying());
  source.volume = 0.3f;
  source.PlayOneShot(eng::AudioClips::Load(*world, "Audio/Merge Fail"));
  const auto voice = out.Plays().back().voice;
  EXPECT_FLOAT_EQ(out.Plays().back().volume, 0.3f);
  source.volume = 0.6f;
  // The new volume must reach the one-shot's voice although the source had gone idle before it
  // started.
  Step();
  EXPECT_FLOAT_EQ(out.VoiceVolume(voice), 0.6f);
  Step(20);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, LoopingMusicPausesResumesAndStops) {
  source.clip = eng::AudioClips::Load(*world, "Audio/Music");
  source.loop = true;
  source.music = true;
  source.Play();
  const auto voice = out.Plays().back().voice;
  EXPECT_TRUE(out.Plays().back().music);
  EXPECT_TRUE(out.Plays().back().loop);
  // Runs past the end of the 8 s clip twice, so only looping can keep it playing.
  RunUntil(20.f);
  EXPECT_TRUE(source.IsPlaying());

  source.Pause();
  // For a source, paused does not count as playing; the two queries exclude each other here.
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  EXPECT_EQ(out.VoiceState(voice), State::Paused);
  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(out.VoiceState(voice), State::Playing);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(out.VoiceState(voice), State::Stopped);
}

TEST_F(AudioTest, PauseKeepsThePosition) {
  source.Play();  // 0.5 s
  Step(16);
  source.Pause();
  Step(64);
  source.UnPause();
  // 16 frames before the pause and 15 after it make 31 of 32; the 64 paused frames count for
  // nothing.
  Step(15);
  EXPECT_TRUE(source.IsPlaying());
  Step();
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, DisablingStopsAndPlayOnAwakePlaysWhenEnabled) {
  source.clip = eng::AudioClips::Load(*world, "Audio/Music");
  source.loop = true;
  source.playOnAwake = true;
  // playOnAwake was set after the source was already enabled, so it started nothing yet and this
  // is the first play.
  source.Play();
  const auto voice = out.Plays().back().voice;
  source.SetEnabled(false);
  // Disabling stops the voice rather than pausing it, so enabling again begins a new play.
  EXPECT_EQ(out.VoiceState(voice), State::Stopped);
  EXPECT_FALSE(source.IsPlaying());

  source.Play();  // a disabled source stays silent
  EXPECT_EQ(out.Plays().size(), 1u);
  EXPECT_TRUE(
      world->GetLog().Contains("AudioSource on 'GameManager' cannot play while disabled or inactive"));

  source.SetEnabled(true);  // playOnAwake
  EXPECT_EQ(out.Plays().size(), 2u);
  EXPECT_TRUE(source.IsPlaying());
  obj.SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, ANewMusicReplacesTheLastAndAnUnknownClipPlaysNothingLong) {
  auto& other = world->Create("bgm2").Add<eng::AudioSource>();
  other.music = true;
  other.clip = eng::AudioClips::Load(*world, "Audio/Music");
  source.music = true;
  source.clip = eng::AudioClips::Load(*world, "Audio/Music");
  source.Play();
  const auto first = out.Plays().back().voice;
  // Music is limited to one voice per output: starting it on another source stops the first.
  other.Play();
  EXPECT_EQ(out.VoiceState(first), State::Stopped);

  source.clip = eng::AudioClips::Load(*world, "Audio/Unknown");
  source.music = false;
  source.Play();
  EXPECT_EQ(out.Plays().back().clip, "Audio/Unknown");  // the backend decides it has none
  EXPECT_FALSE(source.IsPlaying());
}

using AudioDefaults = WorldFixture;

// Without an installed output, the world supplies a headless one that already recorded the play
// made through the source.
TEST_F(AudioDefaults, OutputIsHeadlessWhenNoBackendSetOne) {
  auto& src = world->Create("s").Add<eng::AudioSource>();
  src.clip = eng::AudioClips::Load(*world, "Audio/X");
  src.Play();
  auto* headless = dynamic_cast<eng::HeadlessAudioOutput*>(&eng::AudioOutput::Of(*world));
  ASSERT_NE(headless, nullptr);
  EXPECT_EQ(headless->PlayCount("Audio/X"), 1);
}

}  // namespace

// A long session's effects: the voice table keeps the newest voices only, and music playing
// since the start keeps playing until the effects after it push it out, never stopped by them.
TEST(HeadlessAudioVoices, TheTableKeepsTheNewestAndStaysBounded) {
  eng::HeadlessAudioOutput out;
  const eng::AudioClip music("Audio/Music", 10.f, true);
  const eng::AudioClip hit("Audio/Hit", 0.1f, true);
  const auto bgm = out.Play(music, 1.f, true, true);
  eng::AudioOutput::Voice first = 0, last = 0;
  // Half the limit leaves the music in the table. No time passes in this test, so the short hits
  // also stay in the playing state.
  for (size_t i = 0; i < eng::HeadlessAudioOutput::kMaxRecords / 2; ++i)
    last = out.Play(hit, 1.f, false, false);
  EXPECT_EQ(out.VoiceState(bgm), State::Playing);
  for (size_t i = 0; i < eng::HeadlessAudioOutput::kMaxRecords; ++i) {
    last = out.Play(hit, 1.f, false, false);
    // Keeps the first voice of this loop, which ends up as the oldest of the newest kMaxRecords. A
    // voice of 0 means none yet.
    if (!first) first = last;
  }
  // A voice that has left the table reads as stopped.
  EXPECT_EQ(out.VoiceState(bgm), State::Stopped);  // the oldest went first
  EXPECT_EQ(out.VoiceState(first), State::Playing);
  EXPECT_EQ(out.VoiceState(last), State::Playing);
  EXPECT_EQ(out.Plays().size(), eng::HeadlessAudioOutput::kMaxRecords);
  const auto next = out.Play(music, 1.f, true, true);  // music after its voice was dropped
  EXPECT_EQ(out.VoiceState(next), State::Playing);
}
