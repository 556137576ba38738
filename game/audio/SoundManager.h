#pragma once
// The one owner of the game's non-positional sound: the music playlist in
// rotation on one source, and every interface sound, pick-up, hint and bus
// announcement as a one-shot on the other. Created in the first scene, it
// keeps one instance for the whole run and survives scene changes; everyone
// else reaches it through `instance`.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace cb {

class SoundManager : public Behaviour {
public:
    static Ref<SoundManager> instance;

    Ref<AudioSource> bgAudioSource;      // background music
    Ref<AudioSource> soundsAudioSource;  // every one-shot
    std::shared_ptr<AudioClip> buttonClickClip;
    std::shared_ptr<AudioClip> coinPickClip;
    std::shared_ptr<AudioClip> purchaseClip;
    std::shared_ptr<AudioClip> levelCompleteClip;
    std::shared_ptr<AudioClip> coinsCounting;
    std::shared_ptr<AudioClip> beepClip;
    std::shared_ptr<AudioClip> hitClip;
    std::shared_ptr<AudioClip> turnleft;
    std::shared_ptr<AudioClip> turnright;
    std::shared_ptr<AudioClip> stayforward;
    std::shared_ptr<AudioClip> journeystart;
    std::shared_ptr<AudioClip> TicketCheckAnnounce;
    std::shared_ptr<AudioClip> CCtVAnnounce;
    std::shared_ptr<AudioClip> Announce;
    std::shared_ptr<AudioClip> Seatcollect;
    std::shared_ptr<AudioClip> bussDoor;
    std::shared_ptr<AudioClip> ReverseBeep;  // its length is the warning light's blink period
    std::vector<std::shared_ptr<AudioClip>> nextstopsound;  // one, at random, ends the announcements
    std::vector<std::shared_ptr<AudioClip>> music_Sounds;   // the playlist
    int songNUmber = 0;                                     // the current song in music_Sounds

    // The pause between two stop announcements, in seconds of game time.
    static constexpr float kAnnouncementGap = 2.0f;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Awake() override;

    void PlayOneShotClip(const std::shared_ptr<AudioClip>& clip);
    void StopOneShotClip();
    void PlayRandomStopSound();
    void ChangeMusic();
    void navigationSounds();
    void SetSoundFx(float volume);
    void SetMusicFx(float volume);

private:
    Routine MusicRotation();
    bool nextSong();  // moves to the next song and puts it on the music source; false without songs
    Routine StopAnnouncement();
    float currentSongLength() const;
    RoutineHandle musicRotation_;
};

}  // namespace cb
