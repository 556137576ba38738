// Drive records: what is written reads back exactly, and every kind of
// damage is refused with the file and the line named.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "packages/vehicle/drive_record.h"

namespace cb::test {
namespace {

// Writes short drive records into the temporary folder and reads them back. Functions that can
// fail return their error as text, empty when all went well, so the tests compare whole messages.
// The damage test writes one good record, takes its text with slurp, changes a single spot for
// each case, puts it back with spit and reads it again.
std::string tempFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

std::string writeRecord(const std::string& path, const std::vector<DriveFrame>& frames) {
    DriveRecordWriter w;
    // A failed open ends here, before any frame is written; otherwise the result of close stands
    // for the whole record.
    if (std::string err = w.open(path, {"career level 4 (Level4)", 77, 1.0 / 60}); !err.empty()) return err;
    for (const DriveFrame& f : frames) w.write(f);
    return w.close();
}

// Binary, as in spit, so the bytes are not altered on the way and a case differs from the good
// record just where it was changed.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(DriveRecord, WhatIsWrittenReadsBackExactly) {
    const std::string path = tempFile("citybus_drive_record_roundtrip.rec");
    std::vector<DriveFrame> frames(3);
    // A third has no exact decimal form, so it comes back equal only if enough digits were
    // written.
    frames[0].controls = {0.1f, 0, 0, -1.0f / 3};
    frames[1].controls = {-1, 0.333333343f, 1, 0.7f};
    frames[1].press = "Canvas/Objective Panel/Start Button";
    frames[2].controls = {1e-7f, 1, 0, 0};
    ASSERT_EQ(writeRecord(path, frames), "");

    DriveRecordHeader h;
    std::vector<DriveFrame> back;
    ASSERT_EQ(readDriveRecord(path, h, back), "");
    EXPECT_EQ(h.run, "career level 4 (Level4)");
    EXPECT_EQ(h.seed, 77u);
    // The time step is compared at float precision, unlike the controls, which must match as
    // stored.
    EXPECT_EQ(static_cast<float>(h.dt), 1.0f / 60);
    // Must hold before the loop, which indexes back by the size of frames.
    ASSERT_EQ(back.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(back[i].controls, frames[i].controls) << "frame " << i;  // bit for bit
        EXPECT_EQ(back[i].press, frames[i].press) << "frame " << i;
    }
    std::remove(path.c_str());
}

TEST(DriveRecord, DamageIsRefusedNamingTheFileAndTheLine) {
    const std::string path = tempFile("citybus_drive_record_damaged.rec");
    std::vector<DriveFrame> frames(2);
    frames[1].controls.throttle = 0.5f;
    frames[1].press = "Canvas/DoorButton";
    ASSERT_EQ(writeRecord(path, frames), "");
    const std::string good = slurp(path);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        // Changes the first match only. A text that is not found makes replace throw, so a change
        // of format cannot leave a case undamaged unnoticed.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::string damaged = "the drive record '" + path + "' is damaged: line ";
    const struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "'" + path + "' is not a drive record (its first line is not \"citybus drive record 1\")"},
        {"seed", replaced("seed 77", "seed -3"), damaged + "3: expected \"seed <whole number>\""},
        {"dt", replaced("dt 0.01", "dt x0.01"), damaged + "4: expected \"dt <seconds>\""},
        {"cut off", good.substr(0, good.find("end ")), damaged + "7: it ends without its closing line (the file is cut off)"},
        {"a changed value", replaced("1 0.5 ", "1 0.6 "), damaged + "7: the frames do not match their checksum"},
        {"a frame left out", replaced("0 0 0 0 0\n", ""), damaged + "5: frame 1 where frame 0 belongs"},
        {"a count that differs", replaced("end 2", "end 3"), damaged + "7: it closes with 3 frames but holds 2"},
        {"a value out of range", replaced("1 0.5 ", "1 1.5 "),
         damaged + "6: a control is out of range (throttle and steering -1 to 1, brake and handbrake 0 to 1)"},
        {"a word for a number", replaced("1 0.5 ", "1 nan "), damaged + "6: a control is not a number"},
        {"a stray word", replaced(" press ", " push "), damaged + "6: expected \"press <object path>\" after the controls"},
        {"more after the end", good + "0 0 0 0 0\n", damaged + "8: there is more after the closing line"},
    };
    for (const auto& c : cases) {
        spit(path, c.text);
        DriveRecordHeader h;
        std::vector<DriveFrame> back;
        EXPECT_EQ(readDriveRecord(path, h, back), c.error) << c.what;
    }
    // With the file gone, the read below must say that it cannot be read, not that it is damaged.
    std::remove(path.c_str());
    DriveRecordHeader h;
    std::vector<DriveFrame> back;
    EXPECT_EQ(readDriveRecord(path, h, back), "cannot read the drive record '" + path + "'");
}

}  // namespace
}  // namespace cb::test
