/*
 * Tests of TextReader. It samples the start of a stream, scores the sample as UTF-8, GBK and
 * Shift_JIS, keeps the candidates, and then returns lines converted to UTF-8. detectEncoding must
 * succeed before readLine gives anything, and it samples from the stream's current position. Bytes
 * after the sample that the chosen encoding rejects become replacement characters, and reading
 * goes on. decodeText does the same for a whole string, and its output is checked against what the
 * line reader gives for the same bytes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Readers/TextReader.h"

namespace {

// Runs detection over a 65536-byte sample and puts the best candidate's encoding in *chosen. It
// then reads lines up to the delimiter until the stream ends. An empty result means detection
// failed or the text held no line.
std::vector<std::string> readAll(const std::string& bytes, bool preferUtf8, char delimiter = '\n',
                                 std::string* chosen = nullptr) {
    std::istringstream in(bytes);
    TextReader reader(&in);
    std::vector<std::string> lines;
    if (!reader.detectEncoding(preferUtf8, 65536)) return lines;
    // Candidates are kept best first, so front() is the encoding that is used.
    if (chosen) *chosen = reader.getCandidates().front().encoding;
    std::string line;
    while (reader.readLine(line, delimiter)) lines.push_back(line);
    return lines;
}

const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

TEST(TextReaderScores, FollowTheirRules) {
    struct Case {
        std::string bytes;
        int utf8, gbk, sjis;
    };
    // The empty and ASCII rows show each score's base: 4 for UTF-8, 3 for GBK and 1 for Shift_JIS.
    // Plain ASCII adds nothing to it. -1 marks bytes an encoding cannot hold, and a NUL makes all
    // three -1.
    const Case cases[] = {
        {"", 4, 3, 1},
        {"#TITLE abc", 4, 3, 1},
        {"\xE4\xB8\x80", 10, 6, -1},  // last byte completes a sequence: counted twice
        {"\xE4\xB8\x80x", 7, 6, -1},
        {"\xB0\xA1", -1, 13, 3},              // GB2312 hanzi row
        {"\x82\xA0", -1, 5, 11},              // hiragana in Shift_JIS
        {std::string("a\0", 2), -1, -1, -1},  // a NUL byte is never text
        {"\xE4\xB8", 4, 5, 3},                // cut inside a character at the end of the sample
        {"\xC3\xA9", 8, 13, 3},               // e acute in UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(TextReader::scoreUtf8(bytesOf(c.bytes), c.bytes.size()), c.utf8);
        EXPECT_EQ(TextReader::scoreGbk(bytesOf(c.bytes), c.bytes.size()), c.gbk);
        EXPECT_EQ(TextReader::scoreShiftJis(bytesOf(c.bytes), c.bytes.size()), c.sjis);
    }
}

TEST(TextReaderScores, ByteOrderMarkAddsHalfTheSample) {
    const std::string s = "\xEF\xBB\xBF"
                          "abcde";
    // The BOM case scores the base of 4, plus half the 8-byte sample, plus 3 more.
    EXPECT_EQ(TextReader::scoreUtf8(bytesOf(s), s.size()), 4 + 4 + 3);
}

TEST(TextReaderDetect, PicksTheEncodingAndConverts) {
    struct Case {
        std::string bytes;
        bool preferUtf8;
        std::string encoding;
        std::string firstLine;
    };
    const Case cases[] = {
        {"#TITLE plain\n", false, "UTF-8", "#TITLE plain"},
        {"\xEF\xBB\xBF#TITLE bom\n", false, "UTF-8", "#TITLE bom"},
        {"#TITLE \xC4\xE3\xBA\xC3\n", false, "GBK", "#TITLE \xE4\xBD\xA0\xE5\xA5\xBD"},        // 你好
        {"#TITLE \x82\xA0\x82\xA2\n", false, "Shift_JIS", "#TITLE \xE3\x81\x82\xE3\x81\x84"},  // あい
        {"#TITLE \x87\x40\n", false, "Shift_JIS", "#TITLE \xE2\x91\xA0"},                      // ① (NEC row)
        {"#TITLE \x5C\n", false, "UTF-8", "#TITLE \\"},
        // Accented Latin text in UTF-8 stays UTF-8 even without the preference.
        {"#TITLE Caf\xC3\xA9 \xC3\xA0 la cr\xC3\xA8me\n", false, "UTF-8",
         "#TITLE Caf\xC3\xA9 \xC3\xA0 la cr\xC3\xA8me"},
        {"#TITLE:\xE4\xBD\xA0;", true, "UTF-8", "#TITLE:\xE4\xBD\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding + " " + c.firstLine);
        std::string chosen;
        // Cases that prefer UTF-8 split on ';', so their first line ends before the first
        // semicolon.
        const auto lines = readAll(c.bytes, c.preferUtf8, c.preferUtf8 ? ';' : '\n', &chosen);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(chosen, c.encoding);
        EXPECT_EQ(lines.front(), c.firstLine);
    }
}

// With preferUtf8, a sample that is valid UTF-8 leaves UTF-8 as the only candidate. Invalid UTF-8
// falls back to scoring all three encodings.
TEST(TextReaderDetect, PreferUtf8KeepsOnlyTheUtf8Candidate) {
    std::istringstream in("\xC4\xE3\xBA\xC3");  // invalid UTF-8: the others are scored
    TextReader reader(&in);
    ASSERT_TRUE(reader.detectEncoding(true, 65536));
    EXPECT_EQ(reader.getCandidates().size(), 3u);
    std::istringstream ascii("abc");
    TextReader plain(&ascii);
    ASSERT_TRUE(plain.detectEncoding(true, 65536));
    EXPECT_EQ(plain.getCandidates().size(), 1u);
}

TEST(TextReaderDetect, RejectsWhatCannotBeRead) {
    std::istringstream empty("");
    TextReader reader(&empty);
    EXPECT_FALSE(reader.detectEncoding(false, 65536));
    // Every rejection below makes detectEncoding false: an empty stream, NUL bytes from UTF-16
    // text, a negative sample size and a null stream. readLine then returns false and leaves its
    // output string as it was.
    std::string line = "untouched";
    EXPECT_FALSE(reader.readLine(line, '\n'));
    EXPECT_EQ(line, "untouched");

    const std::string utf16("#\0T\0I\0", 6);
    EXPECT_TRUE(readAll(utf16, false).empty());

    std::istringstream some("abc");
    TextReader negative(&some);
    EXPECT_FALSE(negative.detectEncoding(false, -1));
    TextReader unbound(nullptr);
    EXPECT_FALSE(unbound.detectEncoding(false, 65536));
    EXPECT_FALSE(unbound.readLine(line, '\n'));
}

// Only the delimiter ends a line. A '\r' before it stays in the line, a 100000-byte line comes
// back whole, and a last line without a delimiter is still returned.
TEST(TextReaderLines, KeepCarriageReturnsAndLongLines) {
    const std::string longLine(100000, 'x');
    const auto lines = readAll("a\r\nb\r\n" + longLine + "\nlast", false);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a\r");
    EXPECT_EQ(lines[1], "b\r");
    EXPECT_EQ(lines[2], longLine);
    EXPECT_EQ(lines[3], "last");
}

TEST(TextReaderLines, ReplaceSequencesTheEncodingRejectsAndGoOn) {
    // The sample (the first 64 KB) decides the encoding; the bad bytes come after it.
    struct Case {
        std::string sample, encoding, bad, converted;
    };
    // 70000 bytes exceed the 65536-byte sample, and so do 40000 two-byte GBK characters (80000
    // bytes). Either way the bad line lies past what detection saw.
    const std::string utf8Sample = std::string(70000, 'a');
    std::string gbkSample;
    for (int i = 0; i < 40000; ++i) gbkSample += "\xC4\xE3";  // 你
    const std::string replacement = "\xEF\xBF\xBD";
    // A lone 0x80 gives one replacement, and 0xFF and 0xFE give one each. A three-byte sequence
    // cut at the line end gives a single replacement for both bytes, unlike ReaderText::validUtf8,
    // which replaces each byte. In GBK, a stray 0xFF after a valid pair becomes one replacement.
    const Case cases[] = {
        {utf8Sample, "UTF-8", "bad\x80", "bad" + replacement},
        {utf8Sample, "UTF-8", "\xFF\xFEz", replacement + replacement + "z"},
        {utf8Sample, "UTF-8", "cut\xE4\xBD", "cut" + replacement},
        {gbkSample, "GBK", "x\xC4\xE3\xFFy", "x\xE4\xBD\xA0" + replacement + "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.converted);
        std::string chosen;
        const auto lines = readAll(c.sample + "\nok\n" + c.bad + "\nafter\nlast", false, '\n', &chosen);
        EXPECT_EQ(chosen, c.encoding);
        // The five lines are the sample, ok, the bad line, after and last. The bad line neither
        // ends the reading nor swallows the next line.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], "ok");
        EXPECT_EQ(lines[2], c.converted);
        EXPECT_EQ(lines[3], "after");
        EXPECT_EQ(lines[4], "last");
    }
}

// getline consumes "skip" before the reader exists, so detection samples from "keep" onward and
// the first line read is "keep".
TEST(TextReaderLines, DetectionStartsAtTheCurrentPosition) {
    std::istringstream in("skip\nkeep\n");
    std::string first;
    std::getline(in, first);
    TextReader reader(&in);
    ASSERT_TRUE(reader.detectEncoding(false, 65536));
    std::string line;
    ASSERT_TRUE(reader.readLine(line, '\n'));
    EXPECT_EQ(line, "keep");
}

TEST(TextReaderLines, MovedReaderKeepsReading) {
    std::istringstream in("one\ntwo\n");
    TextReader a(&in);
    ASSERT_TRUE(a.detectEncoding(false, 65536));
    // The moved-from reader reads nothing. The new one keeps the detected encoding and the stream
    // position, so it starts at "one".
    TextReader b(std::move(a));
    std::string line;
    EXPECT_FALSE(a.readLine(line, '\n'));
    ASSERT_TRUE(b.readLine(line, '\n'));
    EXPECT_EQ(line, "one");
}

TEST(TextReaderWholeText, DecodesAsTheStreamReadsLineByLine) {
    std::string gbkSample;
    for (int i = 0; i < 40000; ++i) gbkSample += "\xC4\xE3";  // 你
    const std::string utf8Sample(70000, 'a');
    struct Case {
        std::string name, bytes;
        bool preferUtf8;
        char delimiter;
    };
    // The expected lines always come from readAll, so decodeText must match the line reader case
    // by case. That includes CRLF kept, empty lines kept, replacements after the sample, and a
    // sequence cut by the delimiter being replaced there rather than joined with the next line's
    // bytes.
    const Case cases[] = {
        {"ascii", "#TITLE x\n#BPM 120\n", false, '\n'},
        {"no last line end", "a\r\nb", false, '\n'},
        {"empty lines kept", "a\n\n\nb\n", false, '\n'},
        {"byte order mark", "\xEF\xBB\xBFone;two;", true, ';'},
        {"utf-8 text", "#TITLE:\xE3\x81\x82\xE3\x81\x84;#ARTIST:x;", true, ';'},
        {"gbk text", "#TITLE \xC4\xE3\xBA\xC3\n#ARTIST \xCE\xD2\n", false, '\n'},
        {"shift_jis text", "#TITLE \x83\x65\x83\x58\x83\x67\n#ARTIST \x93\xFA\x96\x7B\n", false, '\n'},
        {"bad utf-8 after the sample", utf8Sample + "\nbad\x80\n\xFF\xFEz\ncut\xE4\xBD\nafter", false, '\n'},
        {"bad gbk after the sample", gbkSample + "\nx\xC4\xE3\xFFy\nafter\n", false, '\n'},
        {"a sequence cut by the delimiter", utf8Sample + ";\xE4\xBD;\xE4\xBD\xA0;", true, ';'},
        {"no encoding fits", std::string("\x00\x01\x02", 3), false, '\n'},
        {"empty", "", false, '\n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        const std::vector<std::string> expected = readAll(c.bytes, c.preferUtf8, c.delimiter);
        // decodeText returns true exactly when the line reader yields at least one line. The "no
        // encoding fits" and "empty" cases must give false.
        EXPECT_EQ(TextReader::decodeText(c.bytes, c.preferUtf8, 65536, c.delimiter, text), !expected.empty());
        std::vector<std::string> lines;
        std::istringstream in(text);
        // std::getline returns no empty piece after a final delimiter, so the decoded text splits
        // into the same lines whether or not it ends with one.
        for (std::string line; std::getline(in, line, c.delimiter);) lines.push_back(line);
        EXPECT_EQ(lines, expected);
    }
}
