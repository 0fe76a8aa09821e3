/*
 * Checks TIniFile mainly by the bytes it leaves on disk: a test seeds a file, reads or writes
 * through the object and compares the whole content. The fixture gives each test its own temporary
 * folder, and With seeds the default file there. ReadBytes and WriteBytes bypass TIniFile and use
 * binary mode, so line breaks, a byte order mark and GBK text are compared exactly as stored.
 * ExpectWriteFails is shared by the tests in which the file or its folder refuses the write.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile/IniFile.h"
#include "platform/system/Exceptions.h"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream truncates an existing file and is closed at the end of this statement, so
  // the bytes are in the file before a TIniFile looks at it.
  std::ofstream(path, std::ios::binary) << bytes;
}

class IniFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name = "Pelorin.ini") const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  // A file holding exactly these bytes, and the INI object for it.
  TIniFile With(const std::string& bytes) {
    WriteBytes(Path(), bytes);
    return TIniFile(Path());
  }
  // Removes the folder with its content when the fixture is destroyed. GoogleTest builds a new
  // fixture for each test, so no test sees the file of another.
  QTemporaryDir dir_;
};

// Spelled as bytes so that the expected content does not depend on gbk::FromUtf8, which supplies
// the value written in the first test.
const std::string kSongTi = "\xCB\xCE\xCC\xE5";  // 宋体 in GBK

TEST_F(IniFileTest, FirstCloseWritesTheSettingsFromNothingByteForByte) {
  TIniFile ini(Path());
  ini.WriteInteger("Form", "Left", 30);
  ini.WriteInteger("Form", "Top", 30);
  ini.WriteInteger("Form", "Width", 800);
  ini.WriteInteger("Form", "Height", 600);
  ini.WriteInteger("Form", "WinState", 0);
  // Colours with the top bit set are stored as signed decimals: 0x80000001 is -2147483648 + 1 =
  // -2147483647, and 0x80000012 is -2147483648 + 18 = -2147483630.
  ini.WriteInteger("BackGround", "Color", static_cast<int32_t>(0x80000001u));
  ini.WriteInteger("Font", "Color", static_cast<int32_t>(0x80000012u));
  ini.WriteString("Font", "Name", gbk::FromUtf8("宋体"));
  ini.WriteString("Font", "Size", "20");
  ini.WriteString("Font", "LineBlank", "5");
  ini.WriteBool("Font", "Bold", false);
  ini.WriteBool("Font", "Italic", false);
  ini.WriteBool("Font", "UnderLine", false);
  // Sections and keys stand in the order of their first write, and a file started from nothing
  // gets CR LF line breaks.
  EXPECT_EQ(ReadBytes(Path()),
            "[Form]\r\nLeft=30\r\nTop=30\r\nWidth=800\r\nHeight=600\r\nWinState=0\r\n"
            "[BackGround]\r\nColor=-2147483647\r\n"
            "[Font]\r\nColor=-2147483630\r\nName=" + kSongTi + "\r\nSize=20\r\nLineBlank=5\r\n"
            "Bold=0\r\nItalic=0\r\nUnderLine=0\r\n");
  EXPECT_EQ(ini.ReadString("Font", "Name", "x"), kSongTi);
  EXPECT_EQ(ini.ReadInteger("BackGround", "Color", 0), -2147483647);
  // Nothing but the file itself was left in the folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Pelorin.ini"});
}

TEST_F(IniFileTest, EachWriteIsInTheFileWhenItReturns) {
  // The object lives through both checks, so neither can pass thanks to something written in its
  // destructor.
  TIniFile ini(Path());
  ini.WriteBool("Font", "Bold", true);
  EXPECT_EQ(ReadBytes(Path()), "[Font]\r\nBold=1\r\n");
  ini.WriteInteger("Font", "Size", -7);
  EXPECT_EQ(ReadBytes(Path()), "[Font]\r\nBold=1\r\nSize=-7\r\n");
}

TEST_F(IniFileTest, CommentsBlankAndUnknownLinesSurviveAWrite) {
  // Every other line stays byte for byte, its line break included; new lines take the file's.
  TIniFile ini = With("; settings\n[Form]\n; the window\nLeft=1\nno equals sign here\n\n[Other]\nX=1\n");
  // Left=1 is the last key of the section, so Top goes right below it. The line without an equals
  // sign does not count as a key and moves down.
  ini.WriteInteger("Form", "Top", 2);
  ini.WriteInteger("Third", "A", 3);
  EXPECT_EQ(ReadBytes(Path()),
            "; settings\n[Form]\n; the window\nLeft=1\nTop=2\nno equals sign here\n\n"
            "[Other]\nX=1\n[Third]\nA=3\n");
}

TEST_F(IniFileTest, ANewKeyGoesAfterTheLastKeyOfItsSectionBeforeTheBlankLines) {
  TIniFile ini = With("[Form]\r\nLeft=1\r\n\r\n\r\n[Font]\r\nSize=20\r\n");
  ini.WriteInteger("Form", "Top", 2);
  // The section does not exist, so its header is added at the end of the file, without a blank
  // line before it.
  ini.WriteString("Empty", "K", "v");
  EXPECT_EQ(ReadBytes(Path()), "[Form]\r\nLeft=1\r\nTop=2\r\n\r\n\r\n[Font]\r\nSize=20\r\n[Empty]\r\nK=v\r\n");
}

TEST_F(IniFileTest, AKeyInASectionWithoutKeysGoesRightAfterItsHeader) {
  TIniFile ini = With("[Form]\r\n; nothing yet\r\n[Font]\r\n");
  // A comment is not a key, so the new line goes above it.
  ini.WriteInteger("Form", "Left", 5);
  EXPECT_EQ(ReadBytes(Path()), "[Form]\r\nLeft=5\r\n; nothing yet\r\n[Font]\r\n");
}

TEST_F(IniFileTest, AnExistingValueIsReplacedWhereItStands) {
  // The replaced line is written without the blanks around the equals sign and the value. The Left
  // of the other section stays as it is, and the last line does not gain a line break.
  TIniFile ini = With("[Form]\nLeft = 1 \nTop=2\n[Font]\nLeft=3");
  ini.WriteInteger("Form", "Left", 9);
  EXPECT_EQ(ReadBytes(Path()), "[Form]\nLeft=9\nTop=2\n[Font]\nLeft=3");
}

TEST_F(IniFileTest, SectionsAndKeysAreFoundIgnoringCase) {
  TIniFile ini = With("[FORM]\r\nleft=5\r\n");
  EXPECT_EQ(ini.ReadInteger("Form", "Left", 30), 5);
  // The spelling already in the file wins: the line stays "left" although the caller writes
  // "LEFT".
  ini.WriteInteger("form", "LEFT", 7);
  EXPECT_EQ(ReadBytes(Path()), "[FORM]\r\nleft=7\r\n");
}

TEST_F(IniFileTest, NamesAreComparedAsDecodedTextNotAsBytes) {
  // Ω组 and ω组 differ in case only; 癆 (B0 41) and 癮 (B0 61) differ in a trail byte that
  // happens to be an ASCII letter, and are different characters.
  const std::string upperOmega = gbk::FromUtf8("Ω组"), lowerOmega = gbk::FromUtf8("ω组");
  // The small omega is A6 D8. Folding only ASCII letters byte by byte would keep B8 and D8 apart
  // and would wrongly join B0 41 with B0 61, so the test fails for such a comparison in both
  // directions.
  ASSERT_EQ(upperOmega, "\xA6\xB8\xD7\xE9");
  TIniFile ini = With("[" + upperOmega + "]\r\nkey=1\r\n[\xB0\x41]\r\n\xB0\x41=2\r\n");
  EXPECT_EQ(ini.ReadInteger(lowerOmega, "KEY", 0), 1);
  EXPECT_EQ(ini.ReadInteger("\xB0\x41", "\xB0\x41", 0), 2);
  EXPECT_EQ(ini.ReadInteger("\xB0\x61", "\xB0\x41", 0), 0);
  EXPECT_EQ(ini.ReadInteger("\xB0\x41", "\xB0\x61", 0), 0);
  // No section matches this name, so the write must add one instead of changing the section B0 41.
  ini.WriteInteger("\xB0\x61", "k", 3);
  EXPECT_EQ(ReadBytes(Path()), "[" + upperOmega + "]\r\nkey=1\r\n[\xB0\x41]\r\n\xB0\x41=2\r\n[\xB0\x61]\r\nk=3\r\n");
}

TEST_F(IniFileTest, ASectionNameMayEndInATrailByteThatLooksLikeABracket) {
  // 癩 is B0 5D; its second byte is "]" in ASCII.
  TIniFile ini = With("[\xB0\x5D]\r\nk=4\r\n");
  EXPECT_EQ(ini.ReadInteger("\xB0\x5D", "k", 0), 4);
}

TEST_F(IniFileTest, EmptyValueIsNotAMissingKey) {
  // A value made of blanks is trimmed to nothing but still counts as present. The default is for a
  // missing key or section.
  TIniFile ini = With("[Font]\r\nName=\r\nSize=   \r\n");
  EXPECT_EQ(ini.ReadString("Font", "Name", kSongTi), "");
  EXPECT_EQ(ini.ReadString("Font", "Size", "20"), "");
  EXPECT_EQ(ini.ReadString("Font", "LineBlank", "5"), "5");
  EXPECT_EQ(ini.ReadString("Other", "Name", "d"), "d");
}

TEST_F(IniFileTest, ValuesAreTrimmedAndOnePairOfQuotesIsRemoved) {
  // Blanks outside the quotes go first, then one pair of equal quotes, and blanks inside that pair
  // stay. A quote without its partner, or with one of the other kind, is part of the value. The
  // first equals sign ends the key, so "a=b" is read whole.
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {
      {"  a b  ", "a b"}, {"\"quoted\"", "quoted"}, {"'single'", "single"}, {"\" kept blanks \"", " kept blanks "},
      {"\"open", "\"open"}, {"'mixed\"", "'mixed\""}, {"a=b", "a=b"}, {"\t\ttab", "tab"},
  };
  for (const auto& c : cases) {
    TIniFile ini = With(std::string("[S]\r\nK=") + c.stored + "\r\n");
    EXPECT_EQ(ini.ReadString("S", "K", "default"), c.read) << c.stored;
  }
}

TEST_F(IniFileTest, TheFirstOfTwoEqualKeysAndSectionsCounts) {
  TIniFile ini = With("[S]\r\nK=1\r\nk=2\r\n[s]\r\nK=3\r\nJ=4\r\n");
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 1);
  // J stands only in the second section of that name, which is not searched, so the default comes
  // back.
  EXPECT_EQ(ini.ReadInteger("S", "J", 0), 0);
  // The line K=1 is changed because it comes first, even though the second line matches the
  // requested spelling exactly.
  ini.WriteInteger("S", "k", 5);
  EXPECT_EQ(ReadBytes(Path()), "[S]\r\nK=5\r\nk=2\r\n[s]\r\nK=3\r\nJ=4\r\n");
}

// The text has to be a number as a whole, or the default of 30 is returned: "40px" does not give
// 40. Hexadecimal may fill all 32 bits, so $FFFFFFFF is -1, while a decimal above 2147483647 and a
// hexadecimal number of nine digits are out of range.
TEST_F(IniFileTest, IntegersAreReadByTheWholeNumberRule) {
  struct Case {
    const char* stored;
    int32_t read;
  } cases[] = {
      {"0x20", 32},       {"$20", 32},         {"x20", 32},         {"0X1f", 31},          {"40px", 30},
      {"$FFFFFFFF", -1},  {"4294967295", 30},  {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"2147483648", 30}, {"", 30},            {"+12", 12},         {"  -7  ", -7},        {"1 2", 30},
      {"$123456789", 30}, {"0x", 30},          {"true", 30},        {"12.5", 30},
  };
  for (const auto& c : cases) {
    TIniFile ini = With(std::string("[Form]\r\nLeft=") + c.stored + "\r\n");
    EXPECT_EQ(ini.ReadInteger("Form", "Left", 30), c.read) << '"' << c.stored << '"';
  }
  EXPECT_EQ(TIniFile(Path("missing.ini")).ReadInteger("Form", "Left", 30), 30);
}

// Each text is read with both defaults, which shows whether the default was used. "$10" is 16 and
// so true either way, while "true" is no number and gives back whichever default was passed.
TEST_F(IniFileTest, FlagsAreIntegersComparedWithZero) {
  struct Case {
    const char* stored;
    bool withFalse;
    bool withTrue;
  } cases[] = {
      {"1", true, true},   {"0", false, false},  {"2", true, true},   {"-1", true, true},
      {"true", false, true}, {"", false, true},  {"0x0", false, false}, {"$10", true, true},
  };
  for (const auto& c : cases) {
    TIniFile ini = With(std::string("[Font]\r\nBold=") + c.stored + "\r\n");
    EXPECT_EQ(ini.ReadBool("Font", "Bold", false), c.withFalse) << c.stored;
    EXPECT_EQ(ini.ReadBool("Font", "Bold", true), c.withTrue) << c.stored;
  }
}

TEST_F(IniFileTest, AtMost2047BytesOfAValueAreRead) {
  // In Split the limit of 2047 falls after the first byte of a two-byte character, so reading
  // stops at 2046.
  TIniFile ini = With("[S]\r\nLong=" + std::string(3000, 'a') + "\r\nExact=" + std::string(2047, 'b') +
                      "\r\nSplit=" + std::string(2046, 'c') + kSongTi + "\r\n");
  EXPECT_EQ(ini.ReadString("S", "Long", ""), std::string(2047, 'a'));
  EXPECT_EQ(ini.ReadString("S", "Exact", ""), std::string(2047, 'b'));
  // The character that would straddle the limit is left out whole.
  EXPECT_EQ(ini.ReadString("S", "Split", ""), std::string(2046, 'c'));
}

TEST_F(IniFileTest, AFileThatCannotBeReadGivesTheDefaults) {
  // A folder exists under this name but has no content to read, which must look the same to the
  // caller as a missing file.
  std::filesystem::create_directory(Path("folder.ini"));
  TIniFile folder(Path("folder.ini"));
  EXPECT_EQ(folder.ReadInteger("Form", "Left", 30), 30);
  EXPECT_EQ(folder.ReadString("Font", "Name", kSongTi), kSongTi);
  EXPECT_FALSE(folder.ReadBool("Font", "Bold", false));
  TIniFile missing(Path("nothing-here.ini"));
  EXPECT_EQ(missing.ReadString("Font", "Size", "20"), "20");
  // Reading must not create the file.
  EXPECT_FALSE(std::filesystem::exists(Path("nothing-here.ini")));
}

TEST_F(IniFileTest, ARelativePathIsTakenFromTheCurrentFolder) {
  EXPECT_EQ(TIniFile("/abs/Pelorin.ini").FileName(), "/abs/Pelorin.ini");
  EXPECT_EQ(TIniFile("Pelorin.ini").FileName(), (std::filesystem::current_path() / "Pelorin.ini").string());
}

// Expects a write to fail with the path in the message and the old bytes to stay.
void ExpectWriteFails(const std::string& path, const std::string& oldBytes) {
  TIniFile ini(path);
  try {
    ini.WriteInteger("Form", "Left", 31);
    // FAIL returns from this function, so the bytes are not compared after an unexpected success.
    FAIL() << "the write succeeded";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), gbk::Utf8ToUtf16("Unable to write to " + path));
  }
  std::error_code ec;
  // The form with an error code does not throw. When the parent is a regular file there is nothing
  // at this path, and the comparison is skipped.
  if (std::filesystem::exists(path, ec)) {
    EXPECT_EQ(ReadBytes(path), oldBytes);
  }
}

TEST_F(IniFileTest, AWriteProtectedFileIsNotReplaced) {
  const std::string old = "[Form]\r\nLeft=30\r\n";
  TIniFile ini = With(old);
  // There is no separate branch for root here: the write has to be refused even where the system
  // would let root open the file.
  ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
  ExpectWriteFails(Path(), old);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Pelorin.ini"});
}

TEST_F(IniFileTest, AFolderThatTakesNoFileFailsTheWrite) {
  if (::geteuid() != 0) {
    // An ordinary user cannot create the replacement in a write-protected folder.
    const std::string sub = Path("locked");
    std::filesystem::create_directory(sub);
    const std::string path = sub + "/Pelorin.ini";
    const std::string old = "; keep me\r\n[Form]\r\nLeft=30\r\n";
    WriteBytes(path, old);
    // Mode 0555 still allows reading and searching, so the old bytes can be compared. The mode is
    // set back afterwards so that the temporary folder can be removed.
    ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
    ExpectWriteFails(path, old);
    ::chmod(sub.c_str(), 0755);
  } else {
    // Folder permissions do not stop root; a folder that is a regular file does.
    WriteBytes(Path("plain-file"), "x");
    ExpectWriteFails(Path("plain-file") + "/Pelorin.ini", "");
    EXPECT_EQ(ReadBytes(Path("plain-file")), "x");
  }
}

TEST_F(IniFileTest, AWriteThroughASymbolicLinkReplacesItsTarget) {
  WriteBytes(Path("real.ini"), "[A]\r\nB=1\r\n");
  std::filesystem::create_symlink(Path("real.ini"), Path());
  TIniFile(Path()).WriteInteger("A", "B", 2);
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_EQ(ReadBytes(Path("real.ini")), "[A]\r\nB=2\r\n");
}

TEST_F(IniFileTest, ASymbolicLinkIsFollowedAndEveryOtherLineKeptByteForByte) {
  // Line breaks of every kind, and a last line without one.
  const std::string old = "; LF\n[A]\nB=1\r\n; CR LF\r\nC=2\n; lone CR\r inside\n[D]\nE=3";
  std::filesystem::create_directory(Path("settings"));
  WriteBytes(Path("settings/real.ini"), old);
  ASSERT_EQ(::chmod(Path("settings/real.ini").c_str(), 0640), 0);
  std::filesystem::create_symlink("settings/real.ini", Path());
  TIniFile ini(Path());
  ini.WriteInteger("A", "B", 7);
  // The last line, E=3, has no line break, so it must get one before F=8 can follow. New lines
  // take LF, which is both the first and the most frequent break in this file.
  ini.WriteInteger("D", "F", 8);
  ini.WriteInteger("G", "H", 9);
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_EQ(ReadBytes(Path("settings/real.ini")),
            "; LF\n[A]\nB=7\r\n; CR LF\r\nC=2\n; lone CR\r inside\n[D]\nE=3\nF=8\n[G]\nH=9\n");
  struct stat st {};
  ASSERT_EQ(::stat(Path("settings/real.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The real folder is listed, not the one with the link, since a temporary file would be left
  // next to the target.
  EXPECT_EQ(QDir(dir_.filePath("settings")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"real.ini"});
}

TEST_F(IniFileTest, AByteOrderMarkIsSkippedOnReadAndKeptOnWrite) {
  // If the mark were taken as text, the first line would not begin with a bracket and the section
  // would be missed. A write would then add a second [Form].
  TIniFile ini = With("\xEF\xBB\xBF[Form]\r\nLeft=5\r\n");
  EXPECT_EQ(ini.ReadInteger("Form", "Left", 30), 5);
  EXPECT_TRUE(ini.SectionExists("Form"));
  ini.WriteInteger("Form", "Left", 6);
  ini.WriteInteger("Form", "Top", 7);
  EXPECT_EQ(ReadBytes(Path()), "\xEF\xBB\xBF[Form]\r\nLeft=6\r\nTop=7\r\n");
}

TEST_F(IniFileTest, AFileOfAnySizeIsReadAndRewritten) {
  // The comment is over 17 * 1048576 = 17825792 bytes long, so the section is found only if
  // reading goes on past it.
  const std::string comment = "; " + std::string((17u << 20), 'x') + "\r\n";
  TIniFile ini = With(comment + "[Form]\r\nLeft=5\r\n");
  EXPECT_EQ(ini.ReadInteger("Form", "Left", 30), 5);
  ini.WriteInteger("Form", "Left", 6);
  EXPECT_EQ(ReadBytes(Path()), comment + "[Form]\r\nLeft=6\r\n");
}

// A write reads the file, changes it and replaces it. Two writers that start from the same content
// would each drop the key of the other, so those steps have to exclude other objects too, not only
// other calls on the same one.
TEST_F(IniFileTest, WritesFromProgramsClosingAtOnceLoseNoKey) {
  // Each writer edits the file as its own program would, through its own TIniFile.
  constexpr int kWriters = 6, kKeys = 15;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([this, w] {
      TIniFile ini(Path());
      for (int k = 0; k < kKeys; ++k) ini.WriteInteger("Form", "K" + std::to_string(w) + "_" + std::to_string(k), k);
    });
  }
  for (auto& t : writers) t.join();
  TIniFile ini(Path());
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      // The values run from 0 to 14, so the default of -1 cannot be mistaken for a stored one.
      EXPECT_EQ(ini.ReadInteger("Form", "K" + std::to_string(w) + "_" + std::to_string(k), -1), k) << w << " " << k;
    }
  }
}

TEST_F(IniFileTest, AReplacedFileKeepsItsPermissions) {
  TIniFile ini = With("[A]\r\nB=1\r\n");
  ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
  ini.WriteInteger("A", "B", 2);
  struct stat st {};
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(IniFileTest, ALineBreakInsideAValueEndsIt) {
  TIniFile ini(Path());
  // Written as it is, the text after the break would become a section and a key of its own.
  ini.WriteString("S", "K", "first\r\n[Injected]\r\nX=1");
  EXPECT_EQ(ReadBytes(Path()), "[S]\r\nK=first\r\n");
  EXPECT_FALSE(ini.SectionExists("Injected"));
}

TEST_F(IniFileTest, SectionsCanBeAddedEmptyAndFound) {
  TIniFile ini(Path());
  EXPECT_FALSE(ini.SectionExists("Control Panel\\Desktop"));
  ini.AddSection("Control Panel\\Desktop");
  // The name differs only in case from the section just added, so the file keeps one header in the
  // first spelling.
  ini.AddSection("control panel\\desktop");
  EXPECT_TRUE(ini.SectionExists("CONTROL PANEL\\DESKTOP"));
  EXPECT_EQ(ReadBytes(Path()), "[Control Panel\\Desktop]\r\n");
}

}  // namespace
