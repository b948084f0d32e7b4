// `cmake --install` of this build into a fresh prefix: the program, its desktop entry and its
// icon land where a freedesktop desktop looks for them, and nothing else does.
#include <gtest/gtest.h>

#include <QImage>
#include <winuser.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "icon_pictures.h"
#include "png_file.h"
#include "resource.h"
#include "user_resource_formats.h"

namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::ReadFile;

// The three icon sides the install must provide; every test below runs once per side, and each
// side has three pictures in the program's resources.
constexpr int kSides[] = {16, 32, 48};

// Paths are relative to the install prefix, so they can be compared with the listing of installed
// files. For side 16 this gives INSTALL_DATADIR + "/icons/hicolor/16x16/apps/quellor.png", whose
// stem "quellor" must equal the desktop entry's Icon key.
std::string IconPath(int side) {
    const std::string n = std::to_string(side);
    return std::string(INSTALL_DATADIR) + "/icons/hicolor/" + n + "x" + n + "/apps/quellor.png";
}

// SetUpTestSuite installs once into a temporary prefix and records any failure in failure_. SetUp
// then fails every case with the install's own output instead of letting each case stumble on
// missing files.
class Installed : public ::testing::Test {
protected:
    // One install per process; each case runs as a process of its own.
    static void SetUpTestSuite() {
        // The process id keeps concurrently running cases apart. remove_all clears whatever an
        // earlier process with the same id left behind.
        prefix_ =
            fs::path(::testing::TempDir()) / ("quellor_install_" + std::to_string(::getpid()));
        fs::remove_all(prefix_);
        // The log sits beside the prefix, not inside it, so the recursive listing in the first
        // test never sees it.
        const fs::path log = prefix_.string() + ".log";
        // DESTDIR from the caller's environment would put the files elsewhere.
        const std::string command = std::string("env -u DESTDIR '") + CMAKE_COMMAND +
                                    "' --install '" + BUILD_DIR + "' --prefix '" +
                                    prefix_.string() + "' >'" + log.string() + "' 2>&1";
        // A nonzero status from std::system means the shell or cmake failed; the captured log
        // becomes the failure message.
        if (std::system(command.c_str()) != 0) {
            const Bytes out = ReadFile(log.string());
            failure_ = command + " failed:\n" + std::string(out.begin(), out.end());
        }
        fs::remove(log);
    }
    static void TearDownTestSuite() { fs::remove_all(prefix_); }
    // An ASSERT failing in SetUp ends the case before its body runs.
    void SetUp() override { ASSERT_EQ(failure_, ""); }

    static fs::path At(const std::string& relative) { return prefix_ / relative; }

    static inline fs::path prefix_;
    static inline std::string failure_;
};

// The listing skips directories and compares whole sets, so a missing file and an extra file both
// fail the check.
TEST_F(Installed, PutsTheProgramItsEntryAndItsIconsThereAndNothingElse) {
    std::set<std::string> expected = {
        std::string(INSTALL_BINDIR) + "/" + EXECUTABLE_NAME,
        std::string(INSTALL_DATADIR) + "/applications/quellor.desktop"};
    for (int side : kSides) expected.insert(IconPath(side));

    std::set<std::string> found;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(prefix_)) {
        if (!e.is_directory()) found.insert(fs::relative(e.path(), prefix_).string());
    }
    EXPECT_EQ(found, expected);

    const fs::path program = At(std::string(INSTALL_BINDIR) + "/" + EXECUTABLE_NAME);
    ASSERT_TRUE(fs::is_regular_file(program));
    // The execute bit for others must be set, so any user can start the program.
    EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none);
    const Bytes elf = ReadFile(program.string());
    ASSERT_GE(elf.size(), 4u);
    // The first four bytes must be the ELF magic, so the installed file is a binary and not, say,
    // a script.
    EXPECT_TRUE(elf[0] == 0x7F && elf[1] == 'E' && elf[2] == 'L' && elf[3] == 'F');
}

// The keys of the one group, or a message in `error` when a line is not one the format allows.
std::map<std::string, std::string> DesktopEntry(const std::string& text, std::string& error) {
    // error keeps only the last message, and parsing goes on after most errors. This reports the
    // first problem when it is the only one.
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            error = "the last line has no line end";
            // A text without a final newline stops here, so the keys gathered so far are returned
            // along with the error.
            return keys;
        }
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.find('\r') != std::string::npos) error = "a carriage return in: " + line;
        if (line[0] == '[') {
            // Only one group is allowed: a second header, or any header other than [Desktop
            // Entry], is an error.
            if (inGroup || line != "[Desktop Entry]") error = "another group: " + line;
            inGroup = true;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inGroup) error = "a key before [Desktop Entry]: " + line;
        // eq == 0 is a line with an empty key such as "=x"; such lines add nothing to keys.
        if (eq == std::string::npos || eq == 0) {
            error = "not a key=value line: " + line;
            continue;
        }
        const std::string key = line.substr(0, eq);
        // Only the part before '[' is checked, so a localised key like Name[fr] passes. When there
        // is no '[', find gives npos and the whole key is checked.
        for (char c : key.substr(0, key.find('['))) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') error = "bad key: " + key;
        }
        // emplace leaves an existing key alone, so on a repeat the first value is kept and the
        // error is set.
        if (!keys.emplace(key, line.substr(eq + 1)).second) error = "a key twice: " + key;
    }
    return keys;
}

TEST_F(Installed, DesktopEntryStartsQuellorAsAGraphicalApplicationWithItsIcon) {
    const Bytes bytes =
        ReadFile(At(std::string(INSTALL_DATADIR) + "/applications/quellor.desktop").string());
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto keys = DesktopEntry(std::string(bytes.begin(), bytes.end()), error);
    EXPECT_EQ(error, "");

    const std::pair<const char*, const char*> kRequired[] = {
        {"Type", "Application"}, {"Name", "Quellor"},   {"Exec", EXECUTABLE_NAME},
        {"Icon", "quellor"},     {"Terminal", "false"},  // it logs to standard output, yet is a GUI
        // The window class the program's windows carry is the executable's name.
        {"StartupWMClass", EXECUTABLE_NAME},
    };
    // operator[] inserts an empty value for a missing key, so a missing key fails as "" against
    // the required value.
    for (const auto& [key, value] : kRequired) EXPECT_EQ(keys[key], value) << key;

    // The names the desktop goes by must be the installed files'.
    EXPECT_TRUE(fs::is_regular_file(At(std::string(INSTALL_BINDIR) + "/" + keys["Exec"])))
        << keys["Exec"];
    // The stem of each icon path (quellor) must be the Icon name, or the desktop would not find
    // the icon by that name.
    for (int side : kSides) EXPECT_EQ(fs::path(IconPath(side)).stem(), keys["Icon"]);

    // A list ending in ';', with one of the menus' main categories so that a menu shows it.
    const std::string categories = keys["Categories"];
    ASSERT_FALSE(categories.empty());
    EXPECT_EQ(categories.back(), ';');
    const std::set<std::string> kMain = {
        "AudioVideo", "Audio",  "Video",   "Development", "Education", "Game",   "Graphics",
        "Network",    "Office", "Science", "Settings",    "System",    "Utility"};
    int mainCategories = 0;
    // Each piece ending in ';' is counted. Text after the last ';' is never counted, which is safe
    // because back() was just checked to be ';'. For example, "Utility;Development;" counts 2 and
    // fails, while "Utility;Qt;" counts 1.
    for (std::size_t from = 0, semi; (semi = categories.find(';', from)) != std::string::npos;
         from = semi + 1) {
        mainCategories += kMain.count(categories.substr(from, semi - from));
    }
    EXPECT_EQ(mainCategories, 1) << categories;
}

// The program's pictures of one size, through the resource calls as the program finds its icon.
std::vector<user::IconImage> ProgramPictures(int side) {
    // The resources are looked up in the running test executable, with language 0x040C, the same
    // way the program finds its icon.
    const HMODULE module = GetModuleHandleW(nullptr);
    const auto bytes = [module](LPCWSTR type, LPCWSTR name) {
        HRSRC found = FindResourceExW(module, type, name, 0x040C);
        const auto* data =
            static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
        // A resource that cannot be found or locked yields no bytes. ParseIconGroup refuses an
        // empty group, so the result is then empty.
        return data ? Bytes(data, data + SizeofResource(module, found)) : Bytes{};
    };
    std::vector<user::IconImage> pictures;
    const auto group = user::ParseIconGroup(bytes(RT_GROUP_ICON, MAKEINTRESOURCE(IDR_MAINFRAME)));
    if (!group) return pictures;
    for (const user::IconGroupEntry& e : *group) {
        // Only width is compared; the sides tested are all below 256, so the width byte holds the
        // side itself.
        if (e.width != side) continue;
        auto image = user::DecodeIconImage(bytes(RT_ICON, MAKEINTRESOURCE(e.id)));
        if (image) pictures.push_back(std::move(*image));
    }
    return pictures;
}

TEST_F(Installed, EachIconIsAPngOfItsSizeWithAnAlphaChannel) {
    for (int side : kSides) {
        SCOPED_TRACE(IconPath(side));
        test_support::Png png;
        ASSERT_EQ(test_support::ReadPng(ReadFile(At(IconPath(side)).string()), png), "");
        EXPECT_EQ(png.width, static_cast<std::uint32_t>(side));
        EXPECT_EQ(png.height, static_cast<std::uint32_t>(side));
        EXPECT_EQ(png.bitDepth, 8u);
        EXPECT_EQ(png.colourType, 6u);  // RGBA
    }
}

// Of the pictures of each size the deepest, and where its AND mask is set, nothing at all.
TEST_F(Installed, EachIconIsTheDeepestPictureOfItsSizeWithTheMaskAsTransparency) {
    for (int side : kSides) {
        SCOPED_TRACE(IconPath(side));
        // deepest comes from the kIconPictures table rather than from the resources, so a
        // picture's bit count is checked against that table.
        unsigned deepest = 0;
        for (const auto& p : test_support::kIconPictures) {
            if (static_cast<int>(p.size) == side && p.bitCount > deepest) deepest = p.bitCount;
        }
        std::vector<user::IconImage> pictures = ProgramPictures(side);
        ASSERT_EQ(pictures.size(), 3u);
        const user::IconImage* best = nullptr;
        for (const user::IconImage& p : pictures) {
            if (static_cast<unsigned>(p.bitCount) == deepest) best = &p;
        }
        ASSERT_NE(best, nullptr);
        for (const user::IconImage& p : pictures) {
            // Else a wrong choice would go unseen.
            if (&p != best) {
                // If two pictures of one side decoded the same, picking the wrong depth would pass
                // unseen.
                ASSERT_NE(p.argb, best->argb) << p.bitCount << " bits";
            }
        }

        test_support::Png png;
        ASSERT_EQ(test_support::ReadPng(ReadFile(At(IconPath(side)).string()), png), "");
        EXPECT_TRUE(png.argb == best->argb);

        // argb is stored row by row, so pixel (x, y) is at y * side + x.
        const auto transparent = [&](int x, int y) { return png.argb.at(y * side + x) == 0; };
        EXPECT_TRUE(transparent(0, 0) && transparent(side - 1, 0) && transparent(0, side - 1) &&
                    transparent(side - 1, side - 1));
        int clear = 0;
        for (std::uint32_t p : png.argb) {
            const std::uint32_t alpha = p >> 24;
            // Alpha must be fully clear or fully opaque, and the clear pixels must match, one for
            // one in number, the masked pixels of the chosen picture.
            EXPECT_TRUE(alpha == 0 || alpha == 0xFF) << std::hex << p;
            clear += alpha == 0;
        }
        int masked = 0;
        for (std::uint32_t p : best->argb) masked += p >> 24 == 0;
        EXPECT_EQ(clear, masked);
        EXPECT_LT(clear, side * side / 4) << "only the rounded corners are clear";
    }
}

TEST_F(Installed, QtReadsEachIconAsTheProgramsPicture) {
    for (int side : kSides) {
        SCOPED_TRACE(IconPath(side));
        const std::vector<user::IconImage> pictures = ProgramPictures(side);
        ASSERT_FALSE(pictures.empty());
        // Ties keep the earlier picture, since only a strictly greater bitCount replaces best.
        const user::IconImage* best = &pictures.front();
        for (const user::IconImage& p : pictures) {
            if (p.bitCount > best->bitCount) best = &p;
        }
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(At(IconPath(side)).string()), "PNG"));
        ASSERT_EQ(image.width(), side);
        ASSERT_EQ(image.height(), side);
        // After conversion, pixel() gives 0xAARRGGBB values that compare directly with
        // IconImage::argb.
        image = image.convertToFormat(QImage::Format_ARGB32);
        int wrong = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) wrong += image.pixel(x, y) != best->argb[y * side + x];
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
