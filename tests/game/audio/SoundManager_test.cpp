// The sound manager on the headless engine, from a small scene
// (tests/data/scenes/audio_sound_manager.json) whose clips have round
// lengths: songs of 1, 2 and 3 seconds; door 0.5, Announce 1, CCtV 1.5,
// ticket check 0.75; three stop sounds.
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio.h"
#include "engine/audio/silent_audio_backend.h"
#include "game/audio/SoundManager.h"
#include "game/register_game_components.h"
#include "packages/system_list.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class SoundManagerTest : public EngineTest {
public:
    // One started clip, reduced to what the tests compare. Frames run at 60 a second, so a clip
    // due after 4 s is expected at frame 240.
    struct Play {
        std::string clip;
        std::uint64_t frame;  // after the test's start
        bool operator==(const Play&) const = default;
    };

protected:
    std::vector<SystemEntry> systems() const override { return systemList(); }
    // Component types are registered before the scene that names them is loaded. The frame count
    // is taken last, so the frames spent on loading do not shift the expected numbers.
    void SetUp() override {
        EngineTest::SetUp();
        registerAudioComponents();
        registerGameComponents();
        loadScene("audio_sound_manager");
        ASSERT_TRUE(SoundManager::instance);
        sm = SoundManager::instance.get();
        start = engine().time().frameCount;
    }
    // Gives the load at most five frames, then reports its error. A failed ASSERT leaves only this
    // helper, not the calling test, which is why SetUp checks the instance again before using it.
    void loadScene(const std::string& name) {
        auto op = SceneManager::loadSceneAsync(name, LoadSceneMode::Single);
        for (int i = 0; i < 5 && !op->isDone(); ++i) frames(1);
        ASSERT_TRUE(op->isDone()) << op->error();
    }
    const std::vector<PlayedSound>& played() { return AudioSystem::of(engine()).silent()->played(); }

    // What started on `source`, clip file names without folder or extension.
    std::vector<Play> playsOn(const Ref<AudioSource>& source) {
        std::vector<Play> out;
        for (const PlayedSound& p : played())
            if (p.source == source) {
                // "audio/song1_2s.json" becomes "song1_2s". A path without a slash stays whole,
                // since npos + 1 wraps to 0.
                std::string name = p.clip->path.substr(p.clip->path.rfind('/') + 1);
                out.push_back({name.substr(0, name.rfind('.')), p.frame - start});
            }
        return out;
    }
    std::string bgClip() const { return sm->bgAudioSource->clip ? sm->bgAudioSource->clip->path : ""; }

    SoundManager* sm = nullptr;
    std::uint64_t start = 0;
};

// Lets gtest print a mismatch as "song2_3s@240" instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const SoundManagerTest::Play& p) {
    return o << p.clip << "@" << p.frame;
}

TEST_F(SoundManagerTest, SuccessiveCallsPlaySongsOneTwoZeroOneWithOneRotationRunning) {
    // Other routines may already be running, so the tests compare against this baseline rather
    // than an absolute count.
    const std::size_t routines = engine().routines().runningCount();
    const char* expected[] = {"audio/song1_2s.json", "audio/song2_3s.json", "audio/song0_1s.json",
                              "audio/song1_2s.json"};
    // No frame passes between the calls, so each song change comes from the call itself and not
    // from the rotation. The index moves on before playing, so the first song heard is number 1,
    // and number 0 comes only after the wrap.
    for (std::size_t i = 0; i < 4; ++i) {
        sm->ChangeMusic();
        EXPECT_EQ(bgClip(), expected[i]) << "call " << i + 1;
        EXPECT_TRUE(sm->bgAudioSource->isPlaying());
        EXPECT_EQ(engine().routines().runningCount(), routines + 1) << "a call replaces the running rotation";
    }
    EXPECT_EQ(sm->songNUmber, 1);
}

TEST_F(SoundManagerTest, EachSongIsFollowedByAPauseAsLongAsItselfThenTheNextStarts) {
    const std::size_t routines = engine().routines().runningCount();
    sm->ChangeMusic();  // song 1, two seconds
    seconds(1.5f);
    EXPECT_TRUE(sm->bgAudioSource->isPlaying());
    seconds(1.0f);
    EXPECT_FALSE(sm->bgAudioSource->isPlaying()) << "the pause after the song";
    // Brings the total to 12.5 s, or 750 frames: just past the last expected start at 720 and well
    // before the next change at 840.
    seconds(10.0f);
    // 2 + 2 seconds, then song 2 for 3 + 3, then song 0 for 1 + 1, then song 1 again.
    EXPECT_EQ(playsOn(sm->bgAudioSource),
              (std::vector<Play>{{"song1_2s", 0}, {"song2_3s", 240}, {"song0_1s", 600}, {"song1_2s", 720}}));
    EXPECT_EQ(engine().routines().runningCount(), routines + 1) << "each routine hands over to the next";
}

// The second call comes at frame 60, and song 2 takes 3 + 3 s, so song 0 is due at 60 + 360 = 420
// and song 1 at 420 + 120 = 540. Had the first rotation survived, it would have added a change at
// frame 240.
TEST_F(SoundManagerTest, ACallDuringASongRestartsTheRotationFromTheNewSong) {
    sm->ChangeMusic();  // song 1, two seconds
    seconds(1.0f);
    sm->ChangeMusic();  // song 2, three seconds: the next change is 6 s on, none at 4 s
    seconds(9.0f);
    EXPECT_EQ(playsOn(sm->bgAudioSource),
              (std::vector<Play>{{"song1_2s", 0}, {"song2_3s", 60}, {"song0_1s", 420}, {"song1_2s", 540}}));
}

// Advancing in a list of one wraps back to index 0. One second of song and one of pause make a
// period of 120 frames, and the 4.5 s run here covers the starts at 0, 120 and 240.
TEST_F(SoundManagerTest, ASingleSongIsReplayedAfterAPauseOfItsOwnLength) {
    sm->music_Sounds.resize(1);  // the one-second song
    sm->ChangeMusic();
    EXPECT_EQ(sm->songNUmber, 0);
    seconds(1.5f);
    EXPECT_FALSE(sm->bgAudioSource->isPlaying());
    seconds(3.0f);
    EXPECT_EQ(playsOn(sm->bgAudioSource), (std::vector<Play>{{"song0_1s", 0}, {"song0_1s", 120}, {"song0_1s", 240}}));
}

// An index beyond either end comes back as 0 on the next call instead of being used. An empty list
// logs a warning and starts no routine, so the running count stays as it was.
TEST_F(SoundManagerTest, PlaylistDataOutsideTheArrayNeverIndexesOutsideIt) {
    sm->songNUmber = 7;
    sm->ChangeMusic();
    EXPECT_EQ(sm->songNUmber, 0);
    sm->songNUmber = -3;
    sm->ChangeMusic();
    EXPECT_EQ(sm->songNUmber, 0);

    const std::size_t routines = engine().routines().runningCount();
    sm->music_Sounds.clear();
    sm->ChangeMusic();
    EXPECT_EQ(engine().routines().runningCount(), routines);
    EXPECT_TRUE(Log::contains("music_Sounds is empty", LogLevel::Warning));
    seconds(1.0f);  // the rotations already running find no song and go on harmlessly
}

// Each start is the previous one plus clip length and gap: 0.5 s is frame 30, then 30 + 180 = 210,
// 210 + 210 = 420 and 420 + 165 = 585. The fourth clip is drawn at random, so only its frame and
// its "stop_" prefix are checked.
TEST_F(SoundManagerTest, TheStopAnnouncementFollowsTheDoorThenEachClipWithTwoSecondGaps) {
    sm->navigationSounds();
    seconds(12.0f);
    const auto plays = playsOn(sm->soundsAudioSource);
    ASSERT_EQ(plays.size(), 4u);
    // door 0.5 s; Announce 1 + 2; CCtV 1.5 + 2; ticket check 0.75 + 2.
    EXPECT_EQ(plays[0], (Play{"announce_1s", 30}));
    EXPECT_EQ(plays[1], (Play{"cctv_1_5s", 210}));
    EXPECT_EQ(plays[2], (Play{"ticket_0_75s", 420}));
    EXPECT_EQ(plays[3].frame, 585u);
    EXPECT_EQ(plays[3].clip.rfind("stop_", 0), 0u) << plays[3].clip;
}

// The second press neither cancels nor delays the first: its clips follow the same timetable 30
// frames later. At 0.9 s (frame 54) only the first Announce sounds, and at 1.1 s (frame 66) both
// do, because the second began at frame 60 and the first lasts until 90.
TEST_F(SoundManagerTest, TwoQuickDoorPressesRunTwoOverlappingSequences) {
    sm->navigationSounds();
    seconds(0.5f);
    sm->navigationSounds();
    seconds(0.4f);
    EXPECT_EQ(AudioSystem::of(engine()).voiceCount(*sm->soundsAudioSource), 1u);
    seconds(0.2f);  // the first Announce is still playing when the second begins
    EXPECT_EQ(AudioSystem::of(engine()).voiceCount(*sm->soundsAudioSource), 2u);
    seconds(12.0f);
    std::vector<std::uint64_t> at;
    for (const Play& p : playsOn(sm->soundsAudioSource)) at.push_back(p.frame);
    EXPECT_EQ(at, (std::vector<std::uint64_t>{30, 60, 210, 240, 420, 450, 585, 615}));
}

TEST_F(SoundManagerTest, PauseHoldsTheAnnouncementsAndTheRotationButNotTheSound) {
    sm->ChangeMusic();  // song 1, two seconds
    sm->navigationSounds();
    seconds(0.25f);
    // Frames keep counting at time scale 0, so these ten seconds add 600 frames but no game time.
    // Announce needs 30 frames of game time and gets 15 before and 15 after the pause, which puts
    // it at frame 630.
    Time::setTimeScale(0);
    seconds(10.0f);
    EXPECT_TRUE(playsOn(sm->soundsAudioSource).empty()) << "nothing announced while paused";
    EXPECT_EQ(playsOn(sm->bgAudioSource).size(), 1u) << "no song change while paused";
    EXPECT_FALSE(sm->bgAudioSource->isPlaying()) << "the song itself plays out in real time";
    Time::setTimeScale(1);
    seconds(0.25f);
    const auto plays = playsOn(sm->soundsAudioSource);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], (Play{"announce_1s", 15 + 600 + 15}));
    // Song 2 is due after 240 frames of game time: 15 before the pause and 225 after it, so at
    // frame 840 of the whole run.
    seconds(3.5f);  // four seconds of game time in all since the music began
    EXPECT_EQ(playsOn(sm->bgAudioSource).back(), (Play{"song2_3s", 15 + 600 + 225}));
}

// With 3000 draws each of the three clips is expected 1000 times and may differ by 100. Exactly
// three names in the map also shows that every draw played a clip from the list.
TEST_F(SoundManagerTest, TheStopSoundIsChosenUniformlyAndNeverOutsideTheArray) {
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) sm->PlayRandomStopSound();
    std::map<std::string, int> count;
    for (const Play& p : playsOn(sm->soundsAudioSource)) ++count[p.clip];
    EXPECT_EQ(count.size(), 3u);
    for (const char* c : {"stop_a", "stop_b", "stop_c"})
        EXPECT_NEAR(count[c], draws / 3, 100) << c;  // about four standard deviations

    sm->nextstopsound.resize(1);
    // Empties the play record; otherwise the 3000 earlier draws would be read again and fail the
    // check for "stop_a".
    AudioSystem::of(engine()).silent()->clear();
    for (int i = 0; i < 20; ++i) sm->PlayRandomStopSound();
    for (const Play& p : playsOn(sm->soundsAudioSource)) EXPECT_EQ(p.clip, "stop_a");

    sm->nextstopsound.clear();
    sm->PlayRandomStopSound();
    EXPECT_TRUE(Log::contains("nextstopsound is empty", LogLevel::Warning));
}

// The manager outlives the single-mode load because it has moved to the don't-destroy scene, so
// the sm pointer stays usable. The loaded scene brings a copy, which must vanish together with its
// two audio sources while the first keeps its song index and its running rotation.
TEST_F(SoundManagerTest, ASecondSoundManagerDestroysItselfAndTheFirstStaysWithItsState) {
    sm->ChangeMusic();  // song 1
    loadScene("audio_sound_manager");
    frames(1);
    EXPECT_EQ(SoundManager::instance.get(), sm);
    EXPECT_EQ(findObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(findObjectsOfType<AudioSource>().size(), 2u) << "the copy went with its whole object";
    EXPECT_EQ(sm->gameObject()->scene(), &engine().dontDestroyOnLoadScene());
    EXPECT_EQ(sm->songNUmber, 1);
    // The rotation started before the scene change carries on: song 2 at four seconds.
    seconds(4.0f - float(engine().time().frameCount - start) / 60.0f);
    EXPECT_EQ(playsOn(sm->bgAudioSource).back(), (Play{"song2_3s", 240}));
}

TEST_F(SoundManagerTest, OneShotsVolumesAndTheOperationsBoundByName) {
    sm->ChangeMusic();
    sm->PlayOneShotClip(sm->buttonClickClip);
    sm->PlayOneShotClip(sm->Announce);
    // Both one-shots sound together on the same source; the second does not cut off the first.
    EXPECT_EQ(AudioSystem::of(engine()).voiceCount(*sm->soundsAudioSource), 2u);
    sm->StopOneShotClip();
    EXPECT_FALSE(sm->soundsAudioSource->isPlaying());
    EXPECT_TRUE(sm->bgAudioSource->isPlaying()) << "stopping the one-shots leaves the music";

    // Buttons and delayed calls reach these by name.
    const MethodTable& m = typeOf<SoundManager>().methods;
    for (const char* name : {"ChangeMusic", "navigationSounds", "StopOneShotClip", "PlayRandomStopSound"})
        EXPECT_TRUE(m.find(name)) << name;
    // Must be an ASSERT, as the lines below dereference both lookups.
    ASSERT_TRUE(m.find("SetSoundFx") && m.find("SetMusicFx"));
    m.find("SetSoundFx")->call(*sm, Arg{0.3f});
    m.find("SetMusicFx")->call(*sm, Arg{0.6f});
    EXPECT_FLOAT_EQ(sm->soundsAudioSource->volume, 0.3f);
    EXPECT_FLOAT_EQ(sm->bgAudioSource->volume, 0.6f);
    frames(1);
    // Voice 0 is the music, the only voice left after the one-shots were stopped. The frame before
    // this check lets the audio system take over the new volume.
    EXPECT_FLOAT_EQ(AudioSystem::of(engine()).voices()[0].gain, 0.6f) << "the music is heard at its new volume";
    sm->SetMusicFx(2.0f);
    frames(1);
    EXPECT_FLOAT_EQ(AudioSystem::of(engine()).voices()[0].gain, 1.0f) << "heard no louder than full";
}

// The game's own clips: one file under data/audio per clip field, named after
// it, each loading and of a plausible length.
class SoundManagerDataTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return systemList(); }
};

TEST_F(SoundManagerDataTest, EveryClipFieldHasAFileNamedAfterItThatLoads) {
    EngineConfig cfg = defaultConfig();
    // Uses the shipped data folder, not the small test scene's clips, so a missing or broken game
    // file fails here.
    cfg.dataDir = repoPath("data");
    restart(cfg);
    registerAudioComponents();

    // Collects the names of the clip fields by walking the component's own field description, so a
    // newly added field is looked up without being listed here. It still changes the count checked
    // below and needs a file of its own name.
    struct ClipFields : FieldVisitor {
        std::vector<std::string> single, lists;
        void asset(const char* name, const AssetAdapter&) override { single.push_back(name); }
        void assetList(const char* name, const AssetListAdapter&) override { lists.push_back(name); }
    } names;
    // Only its fields are visited, so the probe needs no game object or scene.
    SoundManager probe;
    probe.fields(names);
    EXPECT_EQ(names.single.size(), 17u);
    EXPECT_EQ(names.lists, (std::vector<std::string>{"nextstopsound", "music_Sounds"}));

    std::string err;
    for (const std::string& n : names.single) {
        auto clip = engine().assets().get<AudioClip>("audio/" + n + ".json", err);
        ASSERT_TRUE(clip) << n << ": " << err;
        EXPECT_GT(clip->length(), 0.02f) << n;
        EXPECT_LT(clip->length(), 8.0f) << n << " is long for a one-shot";
    }
    for (const std::string& n : names.lists) {
        // List entries carry their index in the file name, as in "audio/music_Sounds_0.json", and
        // three are required for each list.
        for (int i = 0; i < 3; ++i) {
            auto clip = engine().assets().get<AudioClip>(cat("audio/", n, "_", i, ".json"), err);
            ASSERT_TRUE(clip) << n << "_" << i << ": " << err;
            if (n == "music_Sounds") {
                EXPECT_GT(clip->length(), 20.0f) << "song " << i;
            }
        }
    }
}

}  // namespace cb::test
