// Starting the display: Qt's own arguments, the process's locale, and no display at all.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <clocale>
#include <cstdlib>
#include <string>

#include "display_testing.h"
#include "winuser.h"

namespace {

TEST(DisplayStart, GivesQtItsOwnFixedArgumentsAndKeepsTheLocale) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt would take the locale from the environment; the process has the C locale and keeps it.
    setenv("LC_ALL", "C.UTF-8", 1);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_EQ(QCoreApplication::instance(), nullptr);

    ASSERT_TRUE(display::testing::Start());

    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // Not this process's arguments (the test runner's --gtest options): only the executable's
    // name, which Qt takes for the application's name and the windows' WM_CLASS.
    EXPECT_EQ(QCoreApplication::arguments(), QStringList{QStringLiteral("display_tests")});
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("display_tests"));
    EXPECT_EQ(QGuiApplication::platformName(), QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")));
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);

    EXPECT_TRUE(display::testing::Start()) << "a second start changes nothing";
    EXPECT_EQ(QCoreApplication::instance(), app);
}

struct NoDisplay {
    const char* name;
    const char* platform;
    const char* why;  // in the message on standard error
    friend void PrintTo(const NoDisplay& c, std::ostream* out) { *out << c.name; }
};

class DisplayStartFails : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(DisplayStartFails, SaysWhyAndLeavesTheWindowSystemHeadless) {
    setenv("QT_QPA_PLATFORM", GetParam().platform, 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    ::testing::internal::CaptureStderr();
    const bool started = display::testing::Start();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(started);
    EXPECT_EQ(QCoreApplication::instance(), nullptr)
        << "Qt was never asked, so it could not end the process";
    EXPECT_NE(err.find("no display can be opened"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().why), std::string::npos) << err;
    // Messages still flow without a display.
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 1, 7, 0));
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(msg.wParam, 7u);
}

INSTANTIATE_TEST_SUITE_P(Platforms, DisplayStartFails,
                         ::testing::Values(NoDisplay{"X11WithoutServer", "xcb", "no X server"},
                                           NoDisplay{"UnknownPlatform", "nosuchplatform",
                                                     "nosuchplatform (not installed)"},
                                           NoDisplay{"NoneOfTheList", "nosuchplatform;xcb",
                                                     "xcb (no X server"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
