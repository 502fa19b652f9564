// The --audio-out file as a file: it may not be one the run reads or writes, its folder is
// checked before the first frame, and a recording that runs out of room leaves a WAV whose
// header says exactly what is on disk.
#include "app/CommandLine.h"
#include "platform/audio/WavFile.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

int lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// A headless run of the sandbox with a store, a log and an input script of its own.
struct Files {
    std::string dir = ::testing::TempDir() + "audio_file_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string store = dir + "/prefs.db", input = dir + "/input.json", scene = dir + "/scene.json";
    // The log runGame gives the run.
    std::string log = testing_support::tmpPath("audio_file", "log.txt");
    Files() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            engine::PrefsStore s;
            EXPECT_TRUE(s.open(store));
            s.setFloat("playerMoney", 480.0f);
        }
        std::ofstream(input) << "[]\n";
        fs::copy_file(std::string(SD_CONTENT_DIR) + "/scenes/sandbox.json", scene);
    }
    testing_support::GameRun run(const std::string& audio, int frames, const std::string& scene_ = "sandbox",
                                 const std::string& prefix = "") {
        return testing_support::runGame(prefix + SD_GAME_BIN, "audio_file",
                                        "--headless --scene " + scene_ + " --frames " +
                                            std::to_string(frames) + " --prefs " + store + " --input " +
                                            input + " --audio-out '" + audio + "'",
                                        {});
    }
};

TEST(AudioOutFile, AFileTheRunReadsOrWritesIsRefusedAndLeftAsItWas) {
    Files f;
    fs::create_hard_link(f.store, f.dir + "/store-link.db");
    struct Case {
        const char* what;
        std::string audio;
        std::string target;  // the file that must come through unchanged
        std::string scene = "sandbox";
    };
    const std::vector<Case> cases = {
        {"the store", f.store, f.store},
        {"the store spelt another way", f.dir + "/.//prefs.db", f.store},
        {"a hard link to the store", f.dir + "/store-link.db", f.store},
        {"the input script", f.input, f.input},
        {"the scene file", f.scene, f.scene, f.scene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = bytesOf(c.target);
        ASSERT_FALSE(before.empty());
        const testing_support::GameRun r = f.run(c.audio, 30, c.scene);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("scrapdash: --audio-out", 0), 0u) << r.err;
        EXPECT_EQ(bytesOf(c.target), before);
    }
    // Nothing is recorded into the game's content (a new name there is not made either).
    const std::string inContent = std::string(SD_CONTENT_DIR) + "/scenes/never-recorded.wav";
    const testing_support::GameRun c = f.run(inContent, 30);
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.err.find("content folder"), std::string::npos) << c.err;
    EXPECT_FALSE(fs::exists(inContent));
    fs::remove(inContent);

    // The log is written from the first moment of the run: naming it is refused too, and
    // the store, written by the run, is what it was.
    const testing_support::GameRun r = f.run(f.log, 30);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the log file"), std::string::npos) << r.err;
    engine::PrefsStore s;
    ASSERT_TRUE(s.open(f.store));
    EXPECT_FLOAT_EQ(s.getFloat("playerMoney"), 480.0f);
}

TEST(AudioOutFile, ADestinationThatCannotBeWrittenFailsBeforeTheFirstFrame) {
    Files f;
    for (const std::string& bad : {f.dir + "/no/such/folder/x.wav", f.dir}) {
        SCOPED_TRACE(bad);
        fs::remove(testing_support::tmpPath("audio_file", "trace.jsonl"));
        const testing_support::GameRun r =
            testing_support::runGame(SD_GAME_BIN, "audio_file",
                                     "--headless --scene sandbox --frames 36000 --prefs " + f.store +
                                         " --watch /Spinner.rotation" + " --audio-out " + bad,
                                     {});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
        EXPECT_TRUE(r.frames.empty()) << "no frame runs before the destination is known to work";
    }
    std::string a0 = "scrapdash", a1 = "--headless", a2 = "--frames", a3 = "1", a4 = "--audio-out", a5 = "",
                error;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data()};
    EXPECT_FALSE(app::parseCommandLine(6, argv, error));
    EXPECT_EQ(error, "--audio-out needs a file name");
}

// The disk fills (here: a file size limit of 256 blocks) ten seconds into a run that records
// more: the run says so in one line and exits 1, and the file is a WAV of what fitted.
TEST(AudioOutFile, RunningOutOfRoomLeavesAValidWavOfWhatFitted) {
    Files f;
    const std::string wav = f.dir + "/out.wav";
    // OpenAL's sound-server client would map a 64 MB shared segment under the same limit and
    // complain on standard error; its null backend keeps it out (recording uses the loopback).
    const testing_support::GameRun r = f.run(wav, 600, "sandbox", "ulimit -f 256; ALSOFT_DRIVERS=null ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(wav), std::string::npos) << r.err;
    const std::string b = bytesOf(wav);
    ASSERT_GT(b.size(), 44u + 48000u);
    EXPECT_LT(b.size(), 600u * 800u * 4u) << "the limit stopped the recording";
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(le32(b, 40), b.size() - 44);
    EXPECT_EQ((b.size() - 44) % 4, 0u) << "whole stereo frames";
    engine::WavData read;
    std::string error;
    ASSERT_TRUE(engine::readWav(wav, read, error)) << error;
    EXPECT_EQ(read.frames(), (b.size() - 44) / 4);

    // A device that takes nothing: the same one-line failure.
    const testing_support::GameRun full = f.run("/dev/full", 60);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(lines(full.err), 1) << full.err;
    EXPECT_NE(full.err.find("/dev/full"), std::string::npos) << full.err;
}

}  // namespace
