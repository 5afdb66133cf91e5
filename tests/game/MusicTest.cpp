// The playground's music: started by the game values when the music setting is on, switched by it.
#include <gtest/gtest.h>

#include "GameApp.h"
#include "GameValuesNew.h"
#include "SoundSettingsNew.h"
#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "support/WorldFixture.h"

namespace {

using State = eng::HeadlessAudioOutput::State;

class Music : public test::WorldFixture {
 protected:
  // Kept out of SetUp so that a test can write to the store before the scene reads its settings.
  // The headless output goes in before the scene loads, so that the first start of the music is
  // recorded.
  void Load() {
    out = &eng::HeadlessAudioOutput::Install(*world);
    game::Install(*world, game::LaunchConfig{});
    world->LoadScene(1);
    Step(2);
  }
  // The voice of the last start of the music, 0 if it never started.
  eng::AudioOutput::Voice MusicVoice() const {
    eng::AudioOutput::Voice v = 0;
    // Later matches overwrite earlier ones, and sounds that are not the looping music are passed
    // over.
    for (const auto& p : out->Plays())
      if (p.clip == "Audio/Music" && p.music && p.loop) v = p.voice;
    return v;
  }
  eng::HeadlessAudioOutput* out = nullptr;
};

TEST_F(Music, PlaysInThePlaygroundAndFollowsTheMusicSetting) {
  Load();
  ASSERT_NE(GameValuesNew::values->bgm, nullptr);
  const auto first = MusicVoice();
  ASSERT_NE(first, 0u) << "the music starts with the playground";
  EXPECT_EQ(out->VoiceState(first), State::Playing);
  EXPECT_EQ(out->PlayCount("Audio/Music"), 1);

  auto* settings = world->FindBehaviours<SoundSettingsNew>().at(0);
  settings->SetMusic(false);
  EXPECT_EQ(out->VoiceState(first), State::Stopped);
  // Nearly a second of steps, so that a restart from a later frame would show up.
  Step(60);
  EXPECT_EQ(out->PlayCount("Audio/Music"), 1);
  // Switching on starts the clip anew instead of resuming it, so it gets a different voice.
  settings->SetMusic(true);
  EXPECT_NE(MusicVoice(), first);
  EXPECT_EQ(out->VoiceState(MusicVoice()), State::Playing);
}

TEST_F(Music, StaysSilentWhenTheSettingWasTurnedOffBefore) {
  store->SetFloat("music_volume", 0.f);
  Load();
  Step(120);
  EXPECT_EQ(out->PlayCount("Audio/Music"), 0);
  EXPECT_FALSE(GameValuesNew::values->bgm->IsPlaying());
}

}  // namespace
