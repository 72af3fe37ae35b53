#include "kit/text/utf8.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

TEST(Utf8Test, AcceptsWellFormedText) {
  for (const char* text : {"", "plain ascii, long enough to take the fast path", "olá", "世界", "🚀",
                           "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                           "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "abcdefgh\xC3\xA9ijklmnop"})
    EXPECT_TRUE(Utf8::isValid(QByteArray(text))) << QByteArray(text).toHex().toStdString();
  EXPECT_TRUE(Utf8::isValid(QByteArray("a\0b", 3)));
}

TEST(Utf8Test, RejectsMalformedText) {
  for (const char* text : {"\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80",
                           "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                           "\xFF", "\xC3", "\xE2\x82", "\xF0\x9F\x9A", "\xC3\x28", "\xE2\x28\xA1",
                           "12345678\xC3", "1234567\xF0\x9F\x9A\x80\x80"})
    EXPECT_FALSE(Utf8::isValid(QByteArray(text))) << QByteArray(text).toHex().toStdString();
}

}  // namespace
