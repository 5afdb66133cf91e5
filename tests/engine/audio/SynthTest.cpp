// Recipes render to their declared length, and the clip catalogue takes that length from them.
#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioClip.h"
#include "audio/Synth.h"

namespace {

using eng::synth::SoundRecipe;

TEST(SynthTest, RecipesRenderToTheirLengthAndDeclareIt) {
  struct Case {
    const char* name;
    float seconds;
    bool loop;
    size_t frames;
  };
  // The frame count is seconds times the sample rate: 0.25 s at 44100 gives 11025. Zero and
  // negative lengths give no frames.
  for (const Case& c : {Case{"one shot", 0.25f, false, 11025}, Case{"loop", 0.5f, true, 22050},
                        Case{"empty loop", 0.f, true, 0}, Case{"negative", -1.f, false, 0}}) {
    SCOPED_TRACE(c.name);
    auto recipe =
        std::make_shared<const SoundRecipe>(SoundRecipe{c.seconds, c.loop, 0.8f, [](eng::synth::Track& t) {
                                                          // Asks for a full second, longer than any of the
                                                          // recipes, so Render has to cut the sound at the
                                                          // declared length.
                                                          eng::synth::Voice v;
                                                          t.Play(0.f, 1.f, v);  // past the end
                                                        }});
    const auto pcm = eng::synth::Render(*recipe);
    EXPECT_EQ(pcm.size(), c.frames * eng::synth::kChannels);

    eng::AudioClips clips;
    clips.Register("Audio/Tone", recipe);
    const auto clip = clips.Get("Audio/Tone");
    EXPECT_TRUE(clip->known);
    EXPECT_EQ(clip->recipe, recipe);
    // The catalogue's length comes from whole frames divided by the rate, so a negative recipe is
    // declared as 0 s.
    EXPECT_DOUBLE_EQ(clip->length, static_cast<float>(static_cast<double>(c.frames) / eng::synth::kRate));
    EXPECT_EQ(clips.Recipes().count("Audio/Tone"), 1u);
    clips.Register("Audio/Tone", 2.f);  // declared again by length: no recipe to render
    // The clip fetched earlier is updated in place and drops its recipe.
    EXPECT_EQ(clip->recipe, nullptr);
    EXPECT_TRUE(clips.Recipes().empty());
  }
}

}  // namespace
