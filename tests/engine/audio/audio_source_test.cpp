// Sources on the headless engine: what plays, for how long, how loud, and
// what the silent back end records of it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/json_values.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio.h"
#include "engine/audio/silent_audio_backend.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// Runs audio sources on an engine with the audio system added. Two views are compared throughout:
// voices() lists what sounds now, while played() keeps a record of each sound started, in order,
// even after it has ended.
class AudioSourceTest : public EngineTest {
protected:
    // Without this entry the engine would run without the audio system that audio() looks up.
    std::vector<SystemEntry> systems() const override { return {AudioSystem::entry()}; }
    void SetUp() override {
        EngineTest::SetUp();
        registerAudioComponents();
        source = engine().createObject("Speaker")->addComponent<AudioSource>();
    }
    // A clip of `seconds` of silence at 1000 samples a second.
    static std::shared_ptr<AudioClip> clip(double seconds) {
        // One channel at 1000 samples a second makes the sample count the length in milliseconds,
        // so clip(2) holds 2000 samples.
        PcmBuffer pcm;
        pcm.sampleRate = 1000;
        pcm.channels = 1;
        pcm.samples.assign(static_cast<std::size_t>(seconds * 1000), 0);
        return std::make_shared<AudioClip>(std::move(pcm));
    }
    AudioSystem& audio() { return AudioSystem::of(engine()); }
    const std::vector<PlayedSound>& played() { return audio().silent()->played(); }
    Scene* loadFixture(const std::string& name) {
        std::ifstream f(repoPath("tests/data/scenes/" + name + ".json"));
        std::string err;
        Scene* s = engine().loadSceneFromJson(nlohmann::json::parse(f), name, LoadSceneMode::Single, err);
        EXPECT_TRUE(s) << err;
        return s;
    }

    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInRealTimeEvenWhenTheGameIsPaused) {
    source->clip = clip(1.0);
    Time::setTimeScale(0);
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // 59 frames are 59/60 s, just short of the clip's one second; the next frame completes it. The
    // voice list is checked one frame later still.
    frames(59);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    frames(1);
    EXPECT_TRUE(audio().voices().empty());

    ASSERT_EQ(played().size(), 1u);
    const PlayedSound& p = played()[0];
    EXPECT_EQ(p.clip, source->clip);
    EXPECT_EQ(p.source.get(), source);
    EXPECT_FALSE(p.oneShot);
    EXPECT_TRUE(p.reachedEnd);
    EXPECT_NEAR(p.endTime - p.time, 1.0, 1e-6);
}

// The record fills in the order of the calls: music at index 0, the one-shots a and b at 1 and 2,
// and the restarted music at 3.
TEST_F(AudioSourceTest, OneShotsMixOverTheClipAndStopEndsThemAll) {
    auto music = clip(10), a = clip(2), b = clip(3);
    source->loop = true;
    source->clip = music;
    source->play();
    frames(6);
    source->playOneShot(a);
    source->playOneShot(b, 0.5f);
    EXPECT_EQ(audio().voiceCount(*source), 3u);

    // play() restarts the clip and leaves the one-shots alone.
    source->play();
    EXPECT_EQ(audio().voiceCount(*source), 3u);
    ASSERT_EQ(played().size(), 4u);
    // The first music entry was cut by the restart, so it has an end time but did not reach its
    // end. A negative end time marks a sound that is still playing.
    EXPECT_GE(played()[0].endTime, 0.0);
    EXPECT_FALSE(played()[0].reachedEnd);
    EXPECT_EQ(played()[2].clip, b);
    EXPECT_FLOAT_EQ(played()[2].gain, 0.5f);
    EXPECT_EQ(played()[2].frame, 6u);

    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().voiceCount(*source), 0u);
    for (const PlayedSound& p : played()) EXPECT_GE(p.endTime, 0.0) << "a voice was left playing";

    // A one-shot with no clip is a warning, not a sound.
    source->playOneShot(nullptr);
    EXPECT_TRUE(Log::contains("playOneShot without a clip", LogLevel::Warning));
    EXPECT_EQ(played().size(), 4u);
}

TEST_F(AudioSourceTest, LoopingGoesOnUntilSwitchedOffThenTheCurrentPassFinishes) {
    source->loop = true;
    source->clip = clip(1.0);
    source->play();
    // 150 frames are 2.5 s. With 29 more the time is 179/60 s, still inside the third pass, and
    // one further frame makes exactly 3 s.
    frames(150);  // two and a half passes
    EXPECT_TRUE(source->isPlaying());
    source->loop = false;
    frames(29);
    EXPECT_TRUE(source->isPlaying());
    frames(1);  // three seconds: the third pass is over
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(played()[0].reachedEnd);
}

// The gain is the product of the source volume, the one-shot's own scale and the master volume:
// 0.8 * 0.5 = 0.4 for the one-shot, then 0.2 once the master is at 0.5.
TEST_F(AudioSourceTest, GainFollowsVolumeMuteScaleAndTheMasterVolume) {
    source->clip = clip(5);
    source->volume = 0.8f;
    source->play();
    source->playOneShot(clip(5), 0.5f);
    ASSERT_EQ(audio().voices().size(), 2u);
    EXPECT_FLOAT_EQ(audio().voices()[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(audio().voices()[1].gain, 0.4f);

    AudioListener::setVolume(0.5f);
    // Voices that are already sounding take up a changed volume or mute in the next frame, so a
    // step is needed before each check.
    frames(1);
    EXPECT_FLOAT_EQ(audio().voices()[0].gain, 0.4f);
    EXPECT_FLOAT_EQ(audio().voices()[1].gain, 0.2f);
    source->mute = true;
    frames(1);
    EXPECT_FLOAT_EQ(audio().voices()[0].gain, 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "a muted source still plays, unheard";

    // What is heard is held to 0..1, whatever the volumes are set to.
    source->mute = false;
    struct Case {
        float set, heard;
    };
    // Source and master get the same value, so 0.25 is heard as 0.25 * 0.25 = 0.0625. Two volumes
    // of -1 would multiply to 1, yet 0 is expected, so limiting only the product would not be
    // enough.
    for (const Case c : {Case{1.5f, 1}, Case{-1, 0}, Case{std::nanf(""), 0}, Case{0.25f, 0.0625f}}) {
        source->volume = c.set;
        AudioListener::setVolume(c.set);
        frames(1);
        EXPECT_FLOAT_EQ(audio().voices()[0].gain, c.heard) << c.set;
    }
    AudioListener::setVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioSourceTest, SceneDataSetsTheSourceAndPlayOnAwakeStartsIt) {
    ASSERT_TRUE(loadFixture("audio_sources"));
    auto* music = engine().findByPath("Music")->getComponent<AudioSource>();
    auto* quiet = engine().findByPath("Quiet")->getComponent<AudioSource>();
    ASSERT_TRUE(music && quiet);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->path, "audio/tick_0_25s.json");
    EXPECT_EQ(music->clip, quiet->clip) << "one asset per path";
    EXPECT_TRUE(quiet->mute);

    // No frame has been stepped since the load, so play on awake takes effect during the load
    // itself.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    ASSERT_EQ(played().size(), 1u);
    EXPECT_FLOAT_EQ(played()[0].gain, 0.5f);
    EXPECT_TRUE(played()[0].loop);
}

// Takes one looping source through disabling, deactivating and destroying. The loop matters: the
// clip never ends by itself, so silence can only come from the step under test.
TEST_F(AudioSourceTest, DisablingDeactivatingAndDestroyingSilenceTheSource) {
    source->loop = true;
    source->clip = clip(1);
    source->play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());

    // A disabled source refuses to play, with a warning.
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::contains("cannot play while the source is disabled", LogLevel::Warning));

    // Re-enabling starts the clip again when it plays on awake.
    source->setEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->setActive(true);
    source->playOneShot(clip(3));
    // Activating the object started the clip again, so it counts as one voice beside the one-shot.
    EXPECT_EQ(audio().voiceCount(*source), 2u);

    destroy(source->gameObject());
    // Destruction is given a frame to take effect before the voices are checked. Afterwards no
    // record may be left without an end time.
    frames(1);
    EXPECT_TRUE(audio().voices().empty());
    for (const PlayedSound& p : played()) EXPECT_GE(p.endTime, 0.0);
}

TEST_F(AudioSourceTest, ANewClipStopsTheOldOneButNotTheOneShots) {
    auto first = clip(5), second = clip(5);
    source->clip = first;
    source->play();
    source->playOneShot(clip(5));
    source->clip = second;
    // Assigning another clip is enough to silence the old one; no call to stop() and no frame is
    // needed. The new clip stays silent until play().
    EXPECT_EQ(audio().voiceCount(*source), 1u) << "the old clip is no longer heard";
    frames(1);
    ASSERT_EQ(audio().voices().size(), 1u);
    EXPECT_TRUE(audio().voices()[0].oneShot);
    source->play();
    EXPECT_EQ(audio().voices().back().clip, second);
}

// The clip and kMaxVoices + 5 one-shots make six sounds more than the limit. Each one over it ends
// the oldest one-shot, so index 1 of the record is cut while the newest still plays.
TEST_F(AudioSourceTest, TooManyVoicesCutTheOldestOneShot) {
    source->clip = clip(60);
    source->play();
    for (std::size_t i = 0; i < AudioSystem::kMaxVoices + 5; ++i) source->playOneShot(clip(60));
    EXPECT_EQ(audio().voices().size(), AudioSystem::kMaxVoices);
    EXPECT_FALSE(audio().voices()[0].oneShot) << "the source's own clip outlives the one-shots";
    EXPECT_GE(played()[1].endTime, 0.0);
    EXPECT_LT(played().back().endTime, 0.0);
    // Six sounds were cut, but the warning appears only once.
    EXPECT_EQ(Log::count("sounds at once", LogLevel::Warning), 1u);
}

}  // namespace cb::test
