/*
 * Checks text helpers: conversion between UTF-8 and Windows-1250, case mapping of UTF-8 letters,
 * length and prefix by character, trimming, case-insensitive ASCII comparison, and splitting.
 */
#include <gtest/gtest.h>

#include "core/cp1250.h"
#include "core/text.h"

using namespace qor;

TEST(Cp1250, RomanianLettersRoundTrip) {
    const std::string utf8 = "ăâîşţ ĂÂÎŞŢ";
    std::string cp = utf8ToCp1250(utf8);
    // Each letter becomes a single byte, and converting back restores the same UTF-8.
    EXPECT_EQ(cp, "\xE3\xE2\xEE\xBA\xFE \xC3\xC2\xCE\xAA\xDE");
    EXPECT_EQ(cp1250ToUtf8(cp), utf8);
}

TEST(Cp1250, CommaBelowBecomesCedilla) {
    // The comma-below letters are written with the same bytes as the cedilla letters, so
    // cp1250Lossless counts them as lossless, although reading them back gives the cedilla forms.
    EXPECT_EQ(utf8ToCp1250("ș ț Ș Ț"), "\xBA \xFE \xAA \xDE");
    EXPECT_TRUE(cp1250Lossless("Ștefan Țurcanu"));
}

TEST(Cp1250, UnmappableAndMalformedBecomeQuestionMarks) {
    // Each character with no Windows-1250 byte becomes one "?", and so does a truncated or invalid
    // sequence.
    EXPECT_EQ(utf8ToCp1250("a€b"), "a\x80" "b");
    EXPECT_EQ(utf8ToCp1250("日本"), "??");
    EXPECT_EQ(utf8ToCp1250("x\xC3"), "x?");
    EXPECT_EQ(utf8ToCp1250("\xFF\xFE"), "??");
    EXPECT_FALSE(cp1250Lossless("ñ日"));
    EXPECT_FALSE(isValidUtf8("\xC3("));
    EXPECT_TRUE(isValidUtf8("ăș"));
}

TEST(Cp1250, EveryByteSurvivesARoundTrip) {
    std::string all;
    // Every byte from 1 to 255 must read back unchanged after a trip through UTF-8; byte 0 is not
    // included.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1250(cp1250ToUtf8(all)), all);
}

TEST(Text, CaseMappingCoversRomanianLetters) {
    // Upper and lower case are mapped for letters outside ASCII as well as inside it.
    EXPECT_EQ(utf8Upper("ăâîşţșț ionescu"), "ĂÂÎŞŢȘȚ IONESCU");
    EXPECT_EQ(utf8Lower("ĂÂÎŞŢȘȚ IONESCU"), "ăâîşţșț ionescu");
    EXPECT_EQ(utf8Upper("łńźžľ"), "ŁŃŹŽĽ");
    // Length and prefix count characters, not bytes, so a two-byte letter counts as one.
    EXPECT_EQ(utf8Length("ăa"), 2u);
    EXPECT_EQ(utf8Left("ăbcş", 2), "ăb");
    EXPECT_EQ(trim("  x y \r\n"), "x y");
    EXPECT_TRUE(iequalsAscii("idFisa", "IDFISA"));
    // A trailing separator gives a trailing empty field.
    EXPECT_EQ(split("a\tb\t", '\t'), (std::vector<std::string>{"a", "b", ""}));
}
