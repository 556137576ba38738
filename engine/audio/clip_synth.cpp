// Sounds made from a few numbers, so the game ships beeps, clicks, chimes and
// its music loops without recordings. A descriptor:
//
//   {"generate": "tone",    "frequency": 880, "seconds": 0.3}
//   {"generate": "chirp",   "from": 400, "to": 1200, "seconds": 0.25}
//   {"generate": "noise",   "seconds": 0.2, "cutoff": 1500, "seed": 3}
//   {"generate": "melody",  "tempo": 120, "notes": ["C5:1", "E5:0.5", "R:0.5", "G5:2"], "repeat": 4}
//   {"generate": "silence", "seconds": 1}
//
// Optional everywhere: "sampleRate" (24000, which makes whole
// samples of most lengths in seconds), "volume" (0.5), "attack" and
// "release" (seconds of fade in and out: 0.005 and 0.02), "decay" (seconds
// for the level to fall to 1/e; 0 keeps it flat). Tones, chirps and melodies
// also take "wave": sine, square, triangle or saw. A melody's envelope applies
// to each note. Unknown keys are errors, so a misspelt key is not silently
// ignored.
#include <cmath>
#include <numbers>
#include <set>

#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"

namespace cb {
namespace {

using Json = nlohmann::json;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0.005, release = 0.02, decay = 0;
};

struct Synth {
    int rate = 24000;
    float volume = 0.5f;
    Wave wave = Wave::Sine;
    Envelope env;
    double cutoff = 0;           // noise low-pass, Hz; 0: none
    std::uint32_t noiseState = 1;
    std::vector<float> out;

    float noise() {
        // A fixed little generator rather than the engine's random source: a
        // clip must sound the same every run, and loading one must not shift
        // the game's own random sequence.
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        return static_cast<float>(noiseState) / 2147483648.0f - 1.0f;
    }

    // `frames` samples sweeping linearly from `from` to `to` Hz (equal for a
    // steady pitch), shaped by the envelope.
    void note(double from, double to, std::size_t frames) {
        const double attack = std::min(env.attack * rate, frames / 2.0);
        const double release = std::min(env.release * rate, frames / 2.0);
        double phase = 0, lowpassed = 0;
        const double alpha = cutoff > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate) : 1.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i);
            double level = 1;
            if (attack > 0 && t < attack) level = t / attack;
            if (release > 0 && frames - t < release) level = std::min(level, (frames - t) / release);
            if (env.decay > 0) level *= std::exp(-t / (env.decay * rate));
            double s = 0;
            switch (wave) {
                case Wave::Sine: s = std::sin(2 * std::numbers::pi * phase); break;
                case Wave::Square: s = phase < 0.5 ? 0.7 : -0.7; break;
                case Wave::Triangle: s = 4 * std::fabs(phase - 0.5) - 1; break;
                case Wave::Saw: s = 0.8 * (2 * phase - 1); break;
                case Wave::Noise:
                    lowpassed += alpha * (noise() - lowpassed);
                    s = lowpassed;
                    break;
            }
            out.push_back(static_cast<float>(s * level) * volume);
            const double f = from + (to - from) * (t / static_cast<double>(frames));
            phase += f / rate;
            phase -= std::floor(phase);
        }
    }
    void rest(std::size_t frames) { out.insert(out.end(), frames, 0.0f); }
};

class Reader {
public:
    Reader(const Json& j, std::string& error) : j_(j), error_(error) {}

    bool ok() const { return ok_; }
    bool fail(const std::string& key, const std::string& why) {
        if (ok_) error_ = key.empty() ? why : cat("'", key, "': ", why);
        ok_ = false;
        return false;
    }
    const Json* find(const char* key) {
        seen_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    // A number in [lo, hi]; `fallback` when absent, or an error when there is none.
    double number(const char* key, double lo, double hi, const double* fallback) {
        const Json* v = find(key);
        if (!v) {
            if (fallback) return *fallback;
            fail(key, "missing");
            return lo;
        }
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo || v->get<double>() > hi) {
            fail(key, cat("expected a number from ", lo, " to ", hi, ", got ", v->dump()));
            return lo;
        }
        return v->get<double>();
    }
    double required(const char* key, double lo, double hi) { return number(key, lo, hi, nullptr); }
    double optional(const char* key, double lo, double hi, double fallback) { return number(key, lo, hi, &fallback); }
    long long integer(const char* key, long long lo, long long hi, long long fallback) {
        const Json* v = find(key);
        if (!v) return fallback;
        if (!v->is_number_integer() || v->get<long long>() < lo || v->get<long long>() > hi) {
            fail(key, cat("expected a whole number from ", lo, " to ", hi, ", got ", v->dump()));
            return fallback;
        }
        return v->get<long long>();
    }
    // Every key of the descriptor must have been asked for.
    bool finish() {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!seen_.count(it.key())) return fail("", cat("unknown key '", it.key(), "'"));
        return ok_;
    }

private:
    const Json& j_;
    std::string& error_;
    std::set<std::string> seen_;
    bool ok_ = true;
};

bool readWave(Reader& r, Wave& w) {
    const Json* v = r.find("wave");
    if (!v) return true;
    const std::string s = v->is_string() ? v->get<std::string>() : "";
    if (s == "sine") w = Wave::Sine;
    else if (s == "square") w = Wave::Square;
    else if (s == "triangle") w = Wave::Triangle;
    else if (s == "saw") w = Wave::Saw;
    else return r.fail("wave", cat("expected sine, square, triangle or saw, got ", v->dump()));
    return true;
}

// "C#5:1.5" → 277.18 Hz for 1.5 beats; "R:1" is a rest (frequency 0).
bool parseNote(const std::string& s, double& freq, double& beats, std::string& why) {
    const auto colon = s.find(':');
    if (colon == std::string::npos || colon == 0) {
        why = "expected NOTE:BEATS such as \"A4:1\" or \"R:0.5\"";
        return false;
    }
    const std::string name = s.substr(0, colon), len = s.substr(colon + 1);
    try {
        std::size_t used = 0;
        beats = std::stod(len, &used);
        if (used != len.size() || !(beats > 0) || beats > 64) throw std::invalid_argument("beats");
    } catch (const std::exception&) {
        why = cat("'", len, "' is not a number of beats from 0 to 64");
        return false;
    }
    if (name == "R") {
        freq = 0;
        return true;
    }
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = name[0];
    std::size_t i = 1;
    if (letter < 'A' || letter > 'G') {
        why = cat("'", name, "' is not a note (A to G, an optional # or b, an octave 0 to 8) or R");
        return false;
    }
    int semitone = kSemitone[letter - 'A'];
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') {
        why = cat("'", name, "' is not a note (A to G, an optional # or b, an octave 0 to 8) or R");
        return false;
    }
    const int midi = 12 * (name[i] - '0' + 1) + semitone;
    freq = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace

bool synthesiseClip(const Json& d, PcmBuffer& out, std::string& error) {
    if (!d.is_object()) {
        error = "a generated clip is a JSON object such as {\"generate\": \"tone\", ...}";
        return false;
    }
    Reader r(d, error);
    const Json* kindJson = r.find("generate");
    const std::string kind = kindJson && kindJson->is_string() ? kindJson->get<std::string>() : "";
    if (kind != "tone" && kind != "chirp" && kind != "noise" && kind != "melody" && kind != "silence") {
        error = cat("'generate': expected tone, chirp, noise, melody or silence, got ",
                    kindJson ? kindJson->dump() : std::string("nothing"));
        return false;
    }

    Synth s;
    s.rate = static_cast<int>(r.integer("sampleRate", 8000, 96000, 24000));
    s.volume = static_cast<float>(r.optional("volume", 0, 1, 0.5));
    s.env.attack = r.optional("attack", 0, 10, 0.005);
    s.env.release = r.optional("release", 0, 10, 0.02);
    s.env.decay = r.optional("decay", 0, 60, 0);
    const double nyquist = s.rate / 2.0;
    auto framesOf = [&](double seconds) { return static_cast<std::size_t>(std::llround(seconds * s.rate)); };

    if (kind == "tone" || kind == "chirp") {
        readWave(r, s.wave);
        const double seconds = r.required("seconds", 0.001, AudioLimits::kMaxSeconds);
        double from, to;
        if (kind == "tone") {
            from = to = r.required("frequency", 20, nyquist);
        } else {
            from = r.required("from", 20, nyquist);
            to = r.required("to", 20, nyquist);
        }
        if (!r.finish()) return false;
        s.note(from, to, framesOf(seconds));
    } else if (kind == "noise") {
        s.wave = Wave::Noise;
        const double seconds = r.required("seconds", 0.001, AudioLimits::kMaxSeconds);
        s.cutoff = r.optional("cutoff", 0, nyquist, 0);
        s.noiseState = static_cast<std::uint32_t>(r.integer("seed", 1, 0xffffffffLL, 1));
        if (!r.finish()) return false;
        s.note(0, 0, framesOf(seconds));
    } else if (kind == "silence") {
        const double seconds = r.required("seconds", 0.001, AudioLimits::kMaxSeconds);
        if (!r.finish()) return false;
        s.rest(framesOf(seconds));
    } else {
        readWave(r, s.wave);
        const double tempo = r.required("tempo", 20, 600);
        const long long repeat = r.integer("repeat", 1, 1000, 1);
        const Json* notes = r.find("notes");
        if (!r.ok()) return false;
        if (!notes || !notes->is_array() || notes->empty()) {
            error = "'notes': expected a non-empty list such as [\"C5:1\", \"R:0.5\"]";
            return false;
        }
        std::vector<std::pair<double, double>> parsed;
        double beats = 0;
        for (std::size_t i = 0; i < notes->size(); ++i) {
            const Json& n = (*notes)[i];
            double f = 0, b = 0;
            std::string why = "expected a string";
            if (!n.is_string() || !parseNote(n.get<std::string>(), f, b, why)) {
                error = cat("'notes'[", i, "]: ", why);
                return false;
            }
            if (f >= nyquist) {
                error = cat("'notes'[", i, "]: ", n.get<std::string>(), " is too high for ", s.rate, " samples a second");
                return false;
            }
            parsed.emplace_back(f, b);
            beats += b;
        }
        if (!r.finish()) return false;
        const double secondsPerBeat = 60.0 / tempo;
        if (beats * secondsPerBeat * static_cast<double>(repeat) > AudioLimits::kMaxSeconds) {
            error = cat("the melody lasts ", beats * secondsPerBeat * static_cast<double>(repeat),
                        " seconds, more than the ", AudioLimits::kMaxSeconds, " allowed");
            return false;
        }
        // Note starts are placed on the beat grid so rounding never drifts the tempo.
        double beatPos = 0;
        for (long long k = 0; k < repeat; ++k)
            for (const auto& [f, b] : parsed) {
                const std::size_t start = framesOf(beatPos * secondsPerBeat);
                beatPos += b;
                const std::size_t frames = framesOf(beatPos * secondsPerBeat) - start;
                if (f > 0) s.note(f, f, frames);
                else s.rest(frames);
            }
    }
    if (s.out.empty()) {
        error = "the sound would hold no samples";
        return false;
    }

    out.sampleRate = s.rate;
    out.channels = 1;
    out.samples.resize(s.out.size());
    for (std::size_t i = 0; i < s.out.size(); ++i)
        out.samples[i] = static_cast<std::int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, s.out[i])) * 32767.0f));
    return true;
}

}  // namespace cb
