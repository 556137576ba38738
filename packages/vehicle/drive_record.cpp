/*
 * Writes and reads back a run as text: four header lines, one line per frame, and a closing line
 * with the frame count and checksum. The writer goes through open, write for each frame, then
 * close, adding each line's bytes to a running sum as it goes. The reader rebuilds the same sum
 * from the lines it reads and accepts the record only if count and sum both agree. Both sides must
 * therefore keep the same line format, hash and start value.
 */
#include "packages/vehicle/drive_record.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"

namespace cb {
namespace {

constexpr const char* kMagic = "citybus drive record 1";
// Also keeps a line inside the writer's 512-byte line_: up to 20 digits of frame number, four
// floats of at most 16 characters with their space, " press ", 256 for the path and the newline
// make 348.
constexpr std::size_t kMaxPress = 256;  // longer object paths are not written by the game

// FNV-1a over the frame lines, newline included.
constexpr std::uint64_t kSumStart = 1469598103934665603ull;

// Takes the sum so far and returns it extended by n bytes, so a line can be fed in pieces: the
// text first, its newline after.
std::uint64_t mix(std::uint64_t h, const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(s[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Zero-padded to 16 digits, because the reader compares the checksum as text; b has one more byte
// for the terminator.
std::string hex(std::uint64_t v) {
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

// The whole string must be used up, so "0.5x" is refused, as are "nan" and "inf", which from_chars
// itself would accept.
bool parseFloat(const std::string& s, float& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// For an unsigned T a minus sign is refused, and so is a number too large for the type.
template <class T>
bool parseWhole(const std::string& s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Splits on single spaces, at most `n` fields; the last takes the rest.
std::vector<std::string> split(const std::string& line, std::size_t n) {
    // With n = 7, "0 1 0 0 -0.5 press Canvas/Go Button" ends in the field "Canvas/Go Button", so a
    // path may contain spaces. Two spaces in a row give an empty field.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() + 1 < n) {
        const std::size_t sp = line.find(' ', start);
        if (sp == std::string::npos) break;
        out.push_back(line.substr(start, sp - start));
        start = sp + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

}  // namespace

// Without close() there is no closing line, so a record abandoned midway is refused when read.
DriveRecordWriter::~DriveRecordWriter() {
    if (file_) std::fclose(file_);
}

std::string DriveRecordWriter::open(const std::string& path, const DriveRecordHeader& h) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return cat("cannot write the drive record '", path, "': ", std::strerror(errno));
    // 17 significant digits bring the double dt back exactly.
    std::fprintf(file_, "%s\nrun %s\nseed %llu\ndt %.17g\n", kMagic, h.run.c_str(),
                 static_cast<unsigned long long>(h.seed), h.dt);
    return "";
}

void DriveRecordWriter::write(const DriveFrame& f) {
    if (!file_) return;
    const VehicleControls& c = f.controls;
    // %.9g gives every float back exactly when read.
    int n = std::snprintf(line_, sizeof line_, "%llu %.9g %.9g %.9g %.9g", static_cast<unsigned long long>(frames_),
                          static_cast<double>(c.throttle), static_cast<double>(c.brake), static_cast<double>(c.handbrake),
                          static_cast<double>(c.steering));
    // A press that is empty, too long or holds a newline, which would split the line in two, is
    // left out; the frame's controls are still written.
    if (!f.press.empty() && f.press.size() <= kMaxPress && f.press.find('\n') == std::string::npos)
        n += std::snprintf(line_ + n, sizeof line_ - static_cast<std::size_t>(n), " press %s", f.press.c_str());
    // The newline replaces snprintf's terminator, so from here line_ goes by its length n and not
    // as a C string.
    line_[n++] = '\n';
    sum_ = mix(sum_, line_, static_cast<std::size_t>(n));
    std::fwrite(line_, 1, static_cast<std::size_t>(n), file_);
    ++frames_;
}

std::string DriveRecordWriter::close() {
    if (!file_) return "";
    std::fprintf(file_, "end %llu %s\n", static_cast<unsigned long long>(frames_), hex(sum_).c_str());
    const bool bad = std::ferror(file_) != 0;
    // Closing flushes what is still buffered, so a full disk may show only here; both results
    // count.
    const bool closed = std::fclose(file_) == 0;
    // Later calls to write or close then do nothing, and the destructor does not close the file
    // twice.
    file_ = nullptr;
    return bad || !closed ? cat("could not finish writing the drive record '", path_, "'") : "";
}

// Use header and frames only when "" comes back: after an error they may hold the part read so
// far.
std::string readDriveRecord(const std::string& path, DriveRecordHeader& header, std::vector<DriveFrame>& frames) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return cat("cannot read the drive record '", path, "'");
    frames.clear();
    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& what) {
        return cat("the drive record '", path, "' is damaged: line ", lineNo, ": ", what);
    };
    auto next = [&]() {
        ++lineNo;
        return static_cast<bool>(std::getline(in, line));
    };

    if (!next() || line != kMagic)
        return cat("'", path, "' is not a drive record (its first line is not \"", kMagic, "\")");
    if (!next() || line.rfind("run ", 0) != 0) return bad("expected \"run <what was played>\"");
    header.run = line.substr(4);
    if (!next() || line.rfind("seed ", 0) != 0 || !parseWhole(line.substr(5), header.seed))
        return bad("expected \"seed <whole number>\"");
    if (!next() || line.rfind("dt ", 0) != 0) return bad("expected \"dt <seconds>\"");
    {
        const std::string v = line.substr(3);
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), header.dt);
        // Written as a negated range so that a NaN dt is refused too.
        if (ec != std::errc() || end != v.data() + v.size() || !(header.dt > 0 && header.dt <= 1))
            return bad("expected \"dt <seconds>\"");
    }

    std::uint64_t sum = kSumStart;
    while (next()) {
        // Frame lines start with a number, so "end " cannot be mistaken for one.
        if (line.rfind("end ", 0) == 0) {
            const std::vector<std::string> f = split(line, 3);
            std::uint64_t n = 0;
            if (f.size() != 3 || !parseWhole(f[1], n)) return bad("the closing line is not \"end <frames> <checksum>\"");
            if (n != frames.size()) return bad(cat("it closes with ", n, " frames but holds ", frames.size()));
            if (f[2] != hex(sum)) return bad("the frames do not match their checksum");
            // The newline ending the closing line leaves nothing more to read, which is fine; an
            // empty line after it is tolerated.
            if (next() && !line.empty()) return bad("there is more after the closing line");
            return "";
        }
        const std::vector<std::string> f = split(line, 7);
        std::uint64_t index = 0;
        DriveFrame d;
        if (f.size() < 5 || !parseWhole(f[0], index))
            return bad("expected \"<frame> <throttle> <brake> <handbrake> <steering>\"");
        // Frames count up from 0 without gaps, so a dropped, repeated or swapped line is reported
        // at its own place.
        if (index != frames.size()) return bad(cat("frame ", index, " where frame ", frames.size(), " belongs"));
        VehicleControls& c = d.controls;
        if (!parseFloat(f[1], c.throttle) || !parseFloat(f[2], c.brake) || !parseFloat(f[3], c.handbrake) ||
            !parseFloat(f[4], c.steering))
            return bad("a control is not a number");
        if (c.throttle < -1 || c.throttle > 1 || c.brake < 0 || c.brake > 1 || c.handbrake < 0 || c.handbrake > 1 ||
            c.steering < -1 || c.steering > 1)
            return bad("a control is out of range (throttle and steering -1 to 1, brake and handbrake 0 to 1)");
        // Five fields mean no press; six mean "press" without a path, or a stray word, and are
        // refused.
        if (f.size() >= 6) {
            if (f[5] != "press" || f.size() != 7 || f[6].empty() || f[6].size() > kMaxPress)
                return bad("expected \"press <object path>\" after the controls");
            d.press = f[6];
        }
        sum = mix(sum, line.data(), line.size());
        // getline took the newline off, but the writer summed it, so it is added back.
        sum = mix(sum, "\n", 1);
        frames.push_back(std::move(d));
    }
    return bad("it ends without its closing line (the file is cut off)");
}

}  // namespace cb
