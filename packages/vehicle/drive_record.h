#pragma once
// A drive record: what a driver did in each frame of a run — the controls
// record the vehicle read and the on-screen button pressed, if any — with the
// run it belongs to, so that playing it back on the same run repeats it.
//
// The file is text, one frame a line; a closing line carries the number of
// frames and a checksum of them, so a cut-off or altered file is refused.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "packages/vehicle/vehicle_controller.h"

namespace cb {

struct DriveFrame {
    VehicleControls controls;
    std::string press;  // object path of the button pressed before this frame; "" for none
};

struct DriveRecordHeader {
    std::string run;  // what was played, as the game names it ("career level 1")
    std::uint64_t seed = 0;
    double dt = 0;
};

class DriveRecordWriter {
public:
    DriveRecordWriter() = default;
    DriveRecordWriter(const DriveRecordWriter&) = delete;
    DriveRecordWriter& operator=(const DriveRecordWriter&) = delete;
    ~DriveRecordWriter();

    // "" or what is wrong (naming the file).
    std::string open(const std::string& path, const DriveRecordHeader& header);
    void write(const DriveFrame& f);
    // Writes the closing line; "" or what went wrong.
    std::string close();
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint64_t frames_ = 0;
    std::uint64_t sum_ = 1469598103934665603ull;  // FNV-1a's start
    char line_[512] = {};
};

// Reads a whole record; "" or what is wrong with it, naming the file and the line.
std::string readDriveRecord(const std::string& path, DriveRecordHeader& header, std::vector<DriveFrame>& frames);

}  // namespace cb
