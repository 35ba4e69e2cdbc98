// vfxhost.exe run as a user runs it: a process of its own with a wide command line,
// its exit status, what it says, and what it leaves on disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/file_path.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tools/imaging/bmp_file.h"
#include "tools/imaging/sample_pictures.h"

namespace {

namespace fs = std::filesystem;
using pebblize::pathFromUtf8;
using pebblize::utf8Of;

// The second path on this program's command line, after the plug-in: the host program to run.
const std::string& hostPath() { return testPath(1); }

std::wstring wide(const std::string& utf8) { return pathFromUtf8(utf8).wstring(); }

// One argument quoted as the C runtime splits a command line: backslashes are
// literal except before a quote.
std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        // Backslashes are only counted here, because how many to write depends on the character
        // that follows them.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    // The closing quote comes next, so backslashes at the end are doubled as well.
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// How one run ended. The status stays 0xFFFFFFFF when the process could not be started, which
// matches no status the tests expect.
struct Outcome {
    DWORD status;
    std::string out, err;
};

// Runs vfxhost.exe with these UTF-8 arguments; standard output goes to stdoutPath
// when one is given (a device, say), else to a file that is read back.
Outcome runHost(const std::vector<std::string>& args, const fs::path& logs, const std::wstring& stdoutPath = {}) {
    // CreateProcessW gets no separate program name below, so it takes the program from the first
    // word of the command line. The quotes keep a path with spaces in one piece.
    std::wstring commandLine = quoted(wide(hostPath()));
    for (const std::string& arg : args) commandLine += L" " + quoted(wide(arg));
    // The TRUE makes the log handles inheritable. Together with the TRUE passed to CreateProcessW
    // it lets the child write to them.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    auto openLog = [&](const std::wstring& path, DWORD disposition) {
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const fs::path outLog = logs / "stdout.txt", errLog = logs / "stderr.txt";
    // A log is created or emptied, while a path given by the caller must already exist, as a
    // device does.
    HANDLE out = openLog(stdoutPath.empty() ? outLog.wstring() : stdoutPath, stdoutPath.empty() ? CREATE_ALWAYS : OPEN_EXISTING);
    HANDLE err = openLog(errLog.wstring(), CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the three standard handles set below would be ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // The wide form of this call may write into the command line, so it needs the string's own
    // modifiable buffer.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    DWORD status = 0xFFFFFFFF;
    if (started) {
        // Waits at most two minutes. A process still running then reports STILL_ACTIVE (259),
        // which no test expects, so a hang shows as a failed status.
        WaitForSingleObject(process.hProcess, 120000);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Closed before the logs are read and removed: the handles were opened without delete sharing,
    // so Windows would refuse to delete the files while they are open.
    CloseHandle(out);
    CloseHandle(err);
    Outcome outcome{status, stdoutPath.empty() ? contentsOf(outLog) : "", contentsOf(errLog)};
    // The logs lie inside the scratch folder, so they must go before a test compares its listing.
    // Removing stdout.txt when it was not made does no harm, as fs::remove only returns false
    // then.
    fs::remove(outLog);
    fs::remove(errLog);
    return outcome;
}

// Every file and folder under root, as paths relative to it.
std::set<std::string> listing(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) names.insert(utf8Of(fs::relative(entry.path(), root)));
    return names;
}

// Gives each test a scratch folder named after it, with a logs folder inside that runHost needs
// before it can open its files. Paths are handed out as UTF-8 by at(), the form in which runHost
// takes arguments.
class HostProcess : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "logs");
    }
    std::string at(const std::string& name) const { return utf8Of(scratch_ / pathFromUtf8(name)); }

    const ScratchFolder scratch_{"vfxhost-process-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())};
};

// BMP headers that claim a size, and nothing after them.
void putHeaders(const std::string& path, uint32_t width, uint32_t height) {
    uint8_t headers[54] = {'B', 'M'};
    auto put = [&](size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) headers[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(10, 54);
    put(14, 40);
    put(18, width);
    put(22, height);
    headers[26] = 1;
    headers[28] = 24;
    std::ofstream(pathFromUtf8(path), std::ios::binary).write(reinterpret_cast<const char*>(headers), sizeof headers);
}

}  // namespace

TEST_F(HostProcess, HostileInputEndsInAClearMessageAndWritesNothing) {
    const std::string plugin = modulePath();
    fs::create_directories(scratch_ / "in");
    putHeaders(at("in/claims-16384.bmp"), 16384, 16384);
    putHeaders(at("in/claims-65536.bmp"), 65536, 65536);
    pebblize::writeBmp(at("in/small.bmp"), pebblize::sampleColourBars(16, 12));
    {
        // 2 GiB of zeros, as a long video file would be; the file is sparse.
        std::ofstream zeros(pathFromUtf8(at("in/zeros.bin")), std::ios::binary);
    }
    // The stream above is closed by its block before the file is resized. The shift is done in
    // uintmax_t because 2 << 30 is 2147483648, one more than a 32-bit int can hold.
    fs::resize_file(pathFromUtf8(at("in/zeros.bin")), uintmax_t{2} << 30);
    // A Linux shared object's first bytes.
    std::ofstream(pathFromUtf8(at("in/filter.so")), std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01", 7) << std::string(249, '\0');

    const std::string out = at("out"), in = at("in");
    const std::vector<std::string> render = {"render", plugin, "--out", out};
    // Takes the words by value, so the shared render arguments stay as they are for the next case.
    auto with = [](std::vector<std::string> words, std::initializer_list<std::string> more) {
        words.insert(words.end(), more);
        return words;
    };
    // At 3 bytes a pixel, 65536 x 43691 is 8590000128 bytes, which cut to 32 bits leaves only
    // 65536, and 65536 x 21846 leaves 131072: small enough to allocate if the product were not
    // checked first. 20000 x 20000 is 1200000000 bytes, which does not wrap, so it gets the other
    // message, about memory.
    const struct { std::vector<std::string> args; DWORD status; std::vector<std::string> says; } cases[] = {
        // Sizes whose byte count wraps in 32 bits, and sizes no 32-bit process can hold.
        {with(render, {"--size", "65536x43691"}), 1, {"--size: unusable size 65536 x 43691", "above the limit"}},
        {with(render, {"--size", "65536x65536"}), 1, {"--size: unusable size 65536 x 65536"}},
        {with(render, {"--size", "40000x40000"}), 1, {"--size: unusable size 40000 x 40000"}},
        {with(render, {"--size", "65536x21846"}), 1, {"--size: unusable size 65536 x 21846"}},
        {with(render, {"--size", "30000x30000"}), 1, {"--size: unusable size 30000 x 30000"}},
        {with(render, {"--size", "20000x20000"}), 1, {"--size 20000x20000: not enough memory for"}},
        {with(render, {"--size", "640000x480", "--sheet", at("sheet.bmp")}), 1, {"--size 640000x480: not enough memory for"}},
        {with(render, {"--size", "65536x43691", "--frames", "4291", "--sheet", at("sheet.bmp")}), 1,
         {"--size: unusable size 65536 x 43691"}},
        {{"bench", plugin, "--size", "65536x43691"}, 1, {"--size: unusable size 65536 x 43691"}},
        {{"bench", plugin, "--size", "20000x20000"}, 1, {"--size 20000x20000: not enough memory for"}},
        // BMP files whose headers the file cannot back.
        {with(render, {"--from", at("in/claims-16384.bmp"), "--to", at("in/small.bmp")}), 1,
         {at("in/claims-16384.bmp") + ": truncated: 54 bytes, the headers call for 805306422"}},
        {with(render, {"--from", at("in/small.bmp"), "--to", at("in/claims-65536.bmp")}), 1,
         {at("in/claims-65536.bmp") + ": unusable size 65536 x 65536"}},
        {with(render, {"--from", at("in/zeros.bin"), "--to", at("in/small.bmp")}), 1, {at("in/zeros.bin") + ": not a BMP file"}},
        {with(render, {"--from", in, "--to", at("in/small.bmp")}), 1, {in + ": a folder, not a BMP file"}},
        // A contact sheet that cannot be written stops the run before its first frame.
        {with(render, {"--size", "30x20", "--sheet", at("missing/sheet.bmp")}), 1, {at("missing/sheet.bmp") + ": cannot create the file ("}},
        {with(render, {"--size", "30x20", "--sheet", in}), 1, {in + ": a folder, not a file to write"}},
        // Plug-ins that are not.
        {{"info", in}, 1, {in + ": a folder, not a plug-in file"}},
        {{"info", at("in/filter.so")}, 1, {at("in/filter.so") + ": not a loadable 32-bit plug-in module ("}},
        {{"transmogrify"}, 2, {"unknown verb 'transmogrify'"}},
    };
    // Taken after the inputs are made, so whatever a run adds or removes shows as a difference.
    const std::set<std::string> before = listing(scratch_);
    for (const auto& c : cases) {
        std::string command;
        for (const std::string& arg : c.args) command += arg + " ";
        const Outcome run = runHost(c.args, scratch_ / "logs");
        EXPECT_EQ(run.status, c.status) << command << "\n" << run.err;
        for (const std::string& words : c.says) EXPECT_NE(run.err.find(words), std::string::npos) << command << "\n" << run.err;
        // Windows' own text for some load errors holds %1 as a place for the file name; it must
        // not reach the user unfilled.
        EXPECT_EQ(run.err.find("%1"), std::string::npos) << command << "\n" << run.err;
        // Catches the bare text of a library exception, such as std::bad_alloc, shown in place of
        // a message.
        EXPECT_EQ(run.err.find("std::"), std::string::npos) << command << "\n" << run.err;
        EXPECT_EQ(listing(scratch_), before) << command << ": files were written or left behind";
    }

    // Standard output on a full disk.
    const Outcome full = runHost({"info", plugin}, scratch_ / "logs", L"Z:\\dev\\full");
    // Under Wine drive Z: is by default the Unix root, so the path names /dev/full, where each
    // write fails for lack of space. The run must report that and not end with status 0.
    EXPECT_EQ(full.status, 1u) << full.err;
    EXPECT_NE(full.err.find("cannot write to the standard output"), std::string::npos) << full.err;
}

TEST_F(HostProcess, PathsInAnyScriptWorkAsTyped) {
    const std::string plugin = modulePath();
    // Accented Latin, Cyrillic and Japanese: no single legacy code page holds all three, so a path
    // narrowed on its way would be damaged in at least one. The last name also has a space, which
    // tests the quoting.
    for (const std::string folder : {"café", "кадры", "映像 frames"}) {
        const std::string from = at(folder + "/a.bmp"), to = at(folder + "/b.bmp"), out = at(folder + "/out");
        fs::create_directories(pathFromUtf8(at(folder)));
        pebblize::writeBmp(from, pebblize::sampleColourBars(20, 9));
        pebblize::writeBmp(to, pebblize::sampleGradientShapes(20, 9));
        const Outcome run = runHost({"render", plugin, "--out", out, "--from", from, "--to", to, "--frames", "3",
                                     "--sheet", at(folder + "/лист.bmp")},
                                    scratch_ / "logs");
        EXPECT_EQ(run.status, 0u) << folder << "\n" << run.err;
        // The path must come back in the output with the same UTF-8 bytes that were passed in.
        EXPECT_NE(run.out.find("rendered 3 frames of 20x9 into " + out), std::string::npos) << run.out;
        for (const char* name : {"/frame-000.bmp", "/frame-002.bmp"}) {
            EXPECT_TRUE(fs::exists(pathFromUtf8(out + name))) << out << name;
        }
        // Frames count from 000, so 002 is the last of three, where the transition is complete and
        // the picture must equal --to exactly.
        EXPECT_EQ(pebblize::readBmp(out + "/frame-002.bmp"), pebblize::readBmp(to)) << folder;
        EXPECT_TRUE(fs::exists(pathFromUtf8(at(folder + "/лист.bmp")))) << folder;
    }
}

TEST_F(HostProcess, InfoDescribesTheModule) {
    const Outcome run = runHost({"info", modulePath()}, scratch_ / "logs");
    EXPECT_EQ(run.status, 0u) << run.err;
    for (const char* line : {"effect name       Pebblize-F/X", "OriginalFilename  PEBBLIZE.VFX"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
}
