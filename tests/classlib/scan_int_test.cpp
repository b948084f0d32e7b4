// The integer scan behind an edit box's value: what the C run time's "%d" accepts, within the
// 32-bit range.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <optional>
#include <string>

namespace {

std::optional<int> Scan(const std::u16string& text) {
    int value = 12345;
    if (!AfxScanInt(text.c_str(), &value)) {
        EXPECT_EQ(value, 12345) << "a failed scan must store nothing";
        return std::nullopt;
    }
    return value;
}

TEST(AfxScanInt, AcceptsWhatPercentDAcceptsAndNothingBeyondTheRange) {
    const struct {
        std::u16string text;
        std::optional<int> value;
    } kCases[] = {
        {u"12", 12},
        {u"12abc", 12},
        {u"  7", 7},
        {u"\t\n\v\f\r 3", 3},
        {u"+5", 5},
        {u"-0", 0},
        {u"0x1A", 0},
        {u"007", 7},
        {u"-1", -1},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"12" + std::u16string(70, u'z'), 12},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"abc", std::nullopt},
        {u"-", std::nullopt},
        {u"+", std::nullopt},
        {u"- 5", std::nullopt},
        {u"+-5", std::nullopt},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"99999999999", std::nullopt},
        {u"99999999999999999999999999", std::nullopt},
        {u"\u00A05", std::nullopt},  // only the C locale's white space is skipped
        {u"\uFF15", std::nullopt},   // a full-width digit is no digit
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Scan(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
