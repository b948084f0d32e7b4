// Constructing the main dialog: no window yet, and the icon as the application loads it.
#include <gtest/gtest.h>

#include "QuellorDlg.h"
#include "resource.h"
#include "user_icons.h"
#include "user_resource_modules.h"

namespace {

class ExposedDlg : public CQuellorDlg {
public:
    using CQuellorDlg::m_hIcon;
};

TEST(QuellorDlgClass, ConstructionMakesNoWindowAndLoadsTheApplicationIcon) {
    CWinApp app;
    ExposedDlg dlg;
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_pParentWnd, nullptr);
    EXPECT_EQ(dlg.m_lpszTemplateName, MAKEINTRESOURCE(IDD_QUELLOR_DIALOG));
    ASSERT_NE(dlg.m_hIcon, nullptr);
    EXPECT_EQ(dlg.m_hIcon, ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCE(IDR_MAINFRAME)));
    const user::IconImage* picture = user::IconImageOf(dlg.m_hIcon);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->width, 0);
    // The dialog is a CDialog as far as the class library can tell, and shown full screen here.
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CDialog");
    EXPECT_TRUE(dlg.m_bFullScreen);
}

TEST(QuellorDlgClass, WithoutIcon128ConstructionSucceedsWithANullIcon) {
    CWinApp app;
    // The class library's module has texts and no icon.
    AfxSetResourceHandle(user::ClassLibraryModule());
    ExposedDlg dlg;
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(dlg.m_hIcon, nullptr);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

}  // namespace
