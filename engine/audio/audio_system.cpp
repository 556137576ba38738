/*
 * Keeps the list of playing voices, oldest first, and tells the back end about each change.
 * Playing appends a voice; once a frame afterLateUpdate drops those that are finished, orphaned or
 * replaced, then sends changed gains. Ends are judged by the engine's unscaled clock, not by the
 * device.
 */
#include "engine/audio/audio_system.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/sdl_audio_backend.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

namespace {
// Clips end on the frame at which their length has passed; the tolerance keeps
// float frame times from pushing that one frame late.
constexpr double kEndTolerance = 1e-6;

// NaN and both infinities become 0, so a broken volume is silent rather than loud.
float clamp01(float v) { return std::isfinite(v) ? std::fmax(0.0f, std::fmin(1.0f, v)) : 0.0f; }
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    voices_.reserve(kMaxVoices);
}

// Runs before the members are destroyed, so backend_ still exists and each voice still holds its
// clip while it is stopped.
AudioSystem::~AudioSystem() {
    for (const Voice& v : voices_) backend_->stop(v, false);
    voices_.clear();
}

namespace {
std::unique_ptr<AudioBackend> openBackend(const EngineConfig& config) {
    std::unique_ptr<AudioBackend> backend;
    if (!config.headless) {
        std::string error;
        backend = SdlAudioBackend::open(error);
        if (!backend) Log::warning(cat("audio: no sound device (", error, "); the game plays silently"));
    }
    // Reached both when headless and when the device fails to open, so the result is never null;
    // the rest of the class uses backend_ unchecked.
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    return backend;
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : AudioSystem(openBackend(engine.config())) {}

SystemEntry AudioSystem::entry() { return systemEntry<AudioSystem>("AudioSystem"); }

AudioSystem& AudioSystem::of(Engine& engine) {
    if (AudioSystem* s = engine.system<AudioSystem>()) return *s;
    missingSystem("AudioSystem");
}

AudioSystem* AudioSystem::find() { return Engine::exists() ? Engine::current().system<AudioSystem>() : nullptr; }

SilentAudioBackend* AudioSystem::silent() const { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

double AudioSystem::now() const { return Engine::current().time().unscaledTime; }

// The source volume is clamped before scaling, the product again after. With master 1, volume 2
// and scale 0.5 the gain is 0.5, not 1.
float AudioSystem::gainOf(const Voice& v, const AudioSource& s) const {
    return s.mute ? 0.0f : clamp01(master_ * clamp01(s.volume) * v.volumeScale);
}

// A looping clip of zero length still counts as over; otherwise it would hold its voice forever.
bool AudioSystem::over(const Voice& v, double t) const {
    const double len = v.clip->lengthExact();
    if (v.loop && len > 0) return false;
    return t - v.start + kEndTolerance >= len;
}

// Still playing: not over, and not a source clip that has since been replaced.
bool AudioSystem::heard(const Voice& v, const AudioSource& s, double t) const {
    return !over(v, t) && (v.oneShot || s.clip == v.clip);
}

void AudioSystem::play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot) {
    if (!clip) return;
    // Done before the capacity check, so restarting a clip with a full list reuses its own place
    // and cuts off nobody else.
    if (!oneShot) stopMain(source);
    if (voices_.size() >= kMaxVoices) {
        // Voices are appended and erased in order, so the first one-shot found is the oldest;
        // index 0 is the oldest voice of all.
        std::size_t victim = 0;
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].oneShot) {
                victim = i;
                break;
            }
        if (!warnedFull_) {
            Log::warning(cat("audio: more than ", kMaxVoices, " sounds at once; the oldest are cut off"));
            warnedFull_ = true;
        }
        end(victim, false);
    }
    Voice v;
    v.id = nextId_++;
    // After 4294967295 the counter wraps; 0 is skipped because it is the id of a Voice not yet
    // numbered.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = clip;
    v.source = &source;
    v.start = now();
    // Has no upper cap, so a scale of 2 can lift a source at volume 0.4 to 0.8; gainOf limits the
    // result.
    v.volumeScale = std::isfinite(volumeScale) ? std::fmax(0.0f, volumeScale) : 0.0f;
    v.loop = !oneShot && source.loop;
    v.oneShot = oneShot;
    v.gain = gainOf(v, source);
    // The voice is otherwise complete before the back end sees it. A slot of -1 is kept like any
    // other, and the voice still runs its time on the books.
    v.slot = backend_->start(v);
    voices_.push_back(std::move(v));
}

// The back end is told first, while the voice exists. Erasing shifts later voices down by one, so
// callers loop backwards or stay at the same index.
void AudioSystem::end(std::size_t i, bool reachedEnd) {
    backend_->stop(voices_[i], reachedEnd);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
}

void AudioSystem::stop(const AudioSource& source) {
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].source.get() == &source) end(i, false);
}

void AudioSystem::stopMain(const AudioSource& source) {
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (!voices_[i].oneShot && voices_[i].source.get() == &source) end(i, false);
}

// Tests heard() rather than mere presence, so a voice that ran out or lost its clip since the last
// afterLateUpdate already counts as stopped.
bool AudioSystem::isPlaying(const AudioSource& source) const {
    const double t = now();
    for (const Voice& v : voices_)
        if (v.source.get() == &source && heard(v, source, t)) return true;
    return false;
}

std::size_t AudioSystem::voiceCount(const AudioSource& source) const {
    const double t = now();
    std::size_t n = 0;
    for (const Voice& v : voices_)
        if (v.source.get() == &source && heard(v, source, t)) ++n;
    return n;
}

// Voices already playing pick this up at the next afterLateUpdate; new ones use it at once.
void AudioSystem::setMasterVolume(float v) { master_ = clamp01(v); }

void AudioSystem::afterLateUpdate() {
    const double t = now();
    for (std::size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        AudioSource* s = v.source.get();
        if (!s) {
            end(i, false);
            continue;
        }
        if (!v.oneShot) {
            if (s->clip != v.clip) {  // a new clip was set: the old one stops
                end(i, false);
                continue;
            }
            if (v.loop != s->loop) {
                // Switching looping off lets the current pass finish.
                const double len = v.clip->lengthExact();
                // Moves the start to that of the current pass, before over() is asked. A 2 s clip
                // started at 10 and unlooped at 15 gets start 14 and ends at 16; with the old
                // start it would be cut off at once.
                if (!s->loop && len > 0) v.start = t - std::fmod(t - v.start, len);
                v.loop = s->loop;
            }
        }
        if (over(v, t)) {
            // After this call `v` no longer refers to the ended voice, hence the continue without
            // advancing i.
            end(i, true);
            continue;
        }
        // Compared with the last gain sent, so the back end is called only when volume, mute or
        // master really changed the result.
        const float g = gainOf(v, *s);
        if (g != v.gain) {
            v.gain = g;
            backend_->setGain(v);
        }
        ++i;
    }
    backend_->update(voices_);
}

}  // namespace cb
