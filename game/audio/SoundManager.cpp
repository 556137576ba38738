#include "game/audio/SoundManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace cb {

Ref<SoundManager> SoundManager::instance;

namespace {
float lengthOf(const std::shared_ptr<AudioClip>& clip) { return clip ? clip->length() : 0.0f; }
}  // namespace

void SoundManager::fields(FieldVisitor& f) {
    f("bgAudioSource", bgAudioSource);
    f("soundsAudioSource", soundsAudioSource);
    f("buttonClickClip", buttonClickClip);
    f("coinPickClip", coinPickClip);
    f("purchaseClip", purchaseClip);
    f("levelCompleteClip", levelCompleteClip);
    f("coinsCounting", coinsCounting);
    f("beepClip", beepClip);
    f("hitClip", hitClip);
    f("turnleft", turnleft);
    f("turnright", turnright);
    f("stayforward", stayforward);
    f("journeystart", journeystart);
    f("TicketCheckAnnounce", TicketCheckAnnounce);
    f("CCtVAnnounce", CCtVAnnounce);
    f("Announce", Announce);
    f("Seatcollect", Seatcollect);
    f("bussDoor", bussDoor);
    f("ReverseBeep", ReverseBeep);
    f("nextstopsound", nextstopsound);
    f("music_Sounds", music_Sounds);
    f("songNUmber", songNUmber);
}

void SoundManager::methods(MethodTable& m) {
    m.add("ChangeMusic", &SoundManager::ChangeMusic);
    m.add("navigationSounds", &SoundManager::navigationSounds);
    m.add("StopOneShotClip", &SoundManager::StopOneShotClip);
    m.add("PlayRandomStopSound", &SoundManager::PlayRandomStopSound);
    m.add("SetSoundFx", &SoundManager::SetSoundFx);
    m.add("SetMusicFx", &SoundManager::SetMusicFx);
}

void SoundManager::Awake() {
    // The first one lives for the whole run; a later scene's copy removes itself.
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        destroy(gameObject());
        return;
    }
    dontDestroyOnLoad(gameObject());
}

void SoundManager::PlayOneShotClip(const std::shared_ptr<AudioClip>& clip) {
    if (soundsAudioSource) soundsAudioSource->playOneShot(clip);
}

void SoundManager::StopOneShotClip() {
    if (soundsAudioSource) soundsAudioSource->stop();
}

void SoundManager::PlayRandomStopSound() {
    if (nextstopsound.empty()) {
        Log::warning("SoundManager: nextstopsound is empty; no stop sound to play");
        return;
    }
    PlayOneShotClip(nextstopsound[static_cast<std::size_t>(Random::range(0, static_cast<int>(nextstopsound.size())))]);
}

void SoundManager::ChangeMusic() {
    if (!nextSong()) return;
    // One rotation at a time: every scene start calls this, and a second
    // rotation beside the first would move the playlist on at its own times
    // (and one more would pile up per level run).
    musicRotation_.stop();
    musicRotation_ = startCoroutine(MusicRotation());
}

bool SoundManager::nextSong() {
    const int count = static_cast<int>(music_Sounds.size());
    if (count == 0) {
        Log::warning("SoundManager: music_Sounds is empty; no music to change to");
        return false;
    }
    // The first call therefore plays song 1. Data may hold any number here, so
    // anything outside the playlist wraps to its start too.
    ++songNUmber;
    if (songNUmber >= count || songNUmber < 0) songNUmber = 0;
    if (bgAudioSource) bgAudioSource->clip = music_Sounds[static_cast<std::size_t>(songNUmber)];
    return true;
}

float SoundManager::currentSongLength() const {
    if (songNUmber < 0 || songNUmber >= static_cast<int>(music_Sounds.size())) return 0.0f;
    return lengthOf(music_Sounds[static_cast<std::size_t>(songNUmber)]);
}

// Each song is followed by a pause as long as itself (or, on a looping
// source, plays twice) before the next; the same routine then goes on with it.
Routine SoundManager::MusicRotation() {
    do {
        if (bgAudioSource) bgAudioSource->play();
        co_await WaitForSeconds{currentSongLength()};
        co_await WaitForSeconds{currentSongLength()};  // read again: the song may have changed meanwhile
    } while (nextSong());
}

void SoundManager::navigationSounds() { startCoroutine(StopAnnouncement()); }

Routine SoundManager::StopAnnouncement() {
    co_await WaitForSeconds{lengthOf(bussDoor)};
    PlayOneShotClip(Announce);
    co_await WaitForSeconds{lengthOf(Announce)};
    co_await WaitForSeconds{kAnnouncementGap};
    PlayOneShotClip(CCtVAnnounce);
    co_await WaitForSeconds{lengthOf(CCtVAnnounce)};
    co_await WaitForSeconds{kAnnouncementGap};
    PlayOneShotClip(TicketCheckAnnounce);
    co_await WaitForSeconds{lengthOf(TicketCheckAnnounce)};
    co_await WaitForSeconds{kAnnouncementGap};
    PlayRandomStopSound();
}

void SoundManager::SetSoundFx(float volume) {
    if (soundsAudioSource) soundsAudioSource->volume = volume;
}

void SoundManager::SetMusicFx(float volume) {
    if (bgAudioSource) bgAudioSource->volume = volume;
}

}  // namespace cb
