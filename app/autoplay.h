#pragma once
// The headless level run that nobody holds the controls of: the autopilot
// plays it (optionally writing a drive record), or a drive record is played
// back. Prints one line per game event.
#include <ostream>
#include <string>
#include <vector>

#include "packages/vehicle/drive_record.h"

namespace cb {

class Engine;

struct AutoplayOptions {
    int level = 0;  // career level number from 1; 0 plays what the save store holds
    int mode = -1;  // 0 career, 1 time mode; -1 what the save store holds
    std::string record;      // drive record to write
    std::string replayPath;  // drive record being played back, already read:
    DriveRecordHeader replayHeader;
    std::vector<DriveFrame> replay;
    double maxSeconds = 600;  // game time after which the run counts as failed
};

// Hands one frame's controls to the player's input and presses its button, as
// the player's hands would; "" or why the press did not go through.
std::string applyDriveFrame(const DriveFrame& f);

// 0 the level was completed; 1 it failed or ran out of time; 2 bad input.
int runAutoplay(Engine& engine, float dt, std::uint64_t seed, const AutoplayOptions& o, std::ostream& out);

}  // namespace cb
