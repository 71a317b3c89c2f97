/*
 * Checks the Chinese texts SystemErrorText gives for errno values: fixed sentences for common
 * socket and serial port errors, and a general text with the number for the rest.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "model/SystemErrorText.h"

namespace {

TEST(SystemErrorText, SocketsAndSerialPortsInChinese)
{
    const struct {
        int nErrno;
        const char* pText;
    } cases[] = {
        {EADDRINUSE, "地址已被占用"}, {ENOTTY, "不是串口设备"},       {ECONNREFUSED, "连接被拒绝"},
        {EISDIR, "这是一个文件夹"},   {ETIMEDOUT, "操作超时"},        {EADDRNOTAVAIL, "本机没有这个地址"},
        {EHOSTUNREACH, "主机不可达"}, {ECONNRESET, "连接被对方重置"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.nErrno), c.pText) << c.nErrno;
}

TEST(SystemErrorText, UnknownCodesGoByTheirNames)
{
    // A code without a sentence shows its symbolic name if it has one; 0x7FFF and -5 have none and
    // show only the number.
    EXPECT_EQ(SystemErrorText(EXFULL), "系统错误 EXFULL（代码 " + std::to_string(EXFULL) + "）");
    EXPECT_EQ(SystemErrorText(0x7FFF), "系统错误（代码 32767）");
    EXPECT_EQ(SystemErrorText(-5), "系统错误（代码 -5）");
}

// No code, known or not, brings the C library's English text in.
TEST(SystemErrorText, NoCodeShowsTheEnglishText)
{
    for (int n = 1; n < 140; ++n) {
        const std::string text = SystemErrorText(n);
        EXPECT_FALSE(text.empty()) << n;
        EXPECT_EQ(text.find(std::strerror(n)), std::string::npos) << n << " " << text;
        // Capitals are allowed, because names such as EXFULL may appear.
        for (char c : text) EXPECT_FALSE(c >= 'a' && c <= 'z') << n << " " << text;
    }
}

}  // namespace
