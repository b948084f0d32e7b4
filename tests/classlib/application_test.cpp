// The application object: its names, the registry key, and its place as the current app.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>

namespace {

TEST(AfxExecutableName, IsTheFileNameWithoutFolderAndExtension) {
    const struct {
        std::u16string path;
        std::u16string name;
    } kCases[] = {
        {u"/opt/quellor/bin/Quellor", u"Quellor"},
        {u"/opt/quellor/bin/Quellor.exe", u"Quellor"},
        {u"\\Program Files\\Quellor\\Quellor.exe", u"Quellor"},
        {u"/tmp/Autre Nom.exe", u"Autre Nom"},
        {u"/tmp/a.b.c.exe", u"a.b.c"},
        {u"C:Quellor.exe", u"Quellor"},
        {u"/home/x.y/Quellor", u"Quellor"},  // a dot in a folder is no extension
        {u"Quellor", u"Quellor"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(AfxExecutableName(c.path), c.name) << std::string(c.path.begin(), c.path.end());
    }
}

TEST(CWinApp, IsTheCurrentApplicationWhileItExists) {
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(app.m_nThreadID, GetCurrentThreadId());
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(CWinApp, RegistryKeySetterCopiesTheKeyAndTakesTheAppNameAsProfile) {
    CWinApp app(u"Quellor");
    std::u16string key = u"Applications locales générées par AppWizard";
    app.SetRegistryKey(key.c_str());
    key[0] = u'X';  // the application holds its own copy
    EXPECT_EQ(std::u16string(app.m_pszRegistryKey), u"Applications locales générées par AppWizard");
    ASSERT_NE(app.m_pszProfileName, nullptr);
    EXPECT_EQ(std::u16string(app.m_pszProfileName), u"Quellor");
    EXPECT_NE(app.m_pszProfileName, app.m_pszAppName);
    // Setting it again replaces both; AddressSanitizer sees a leak or a double release.
    app.SetRegistryKey(u"Autre");
    EXPECT_EQ(std::u16string(app.m_pszRegistryKey), u"Autre");
    EXPECT_EQ(std::u16string(app.m_pszProfileName), u"Quellor");
}

}  // namespace
