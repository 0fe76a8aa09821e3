/*
 * Runs the application object's error texts, event dispatch, formatting and screen metrics against
 * a test user interface that records messages. A failure thrown inside Dispatch passes through the
 * full stop rule and ends up as one recorded message. Application and TestUi are shared between
 * tests, so a test clears the messages first or puts the screen back afterwards.
 */
#include <gtest/gtest.h>

#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

// A stop is added after a letter, digit or Chinese character, but not after a dot or a closing
// parenthesis, and an empty text stays empty.
TEST(ErrorBox, FullStopRule) {
  EXPECT_EQ(TApplication::ErrorBoxText(u"JPEG error #53"), u"JPEG error #53.");
  EXPECT_EQ(TApplication::ErrorBoxText(u"Unknown picture file extension (.gif)"),
            u"Unknown picture file extension (.gif)");
  EXPECT_EQ(TApplication::ErrorBoxText(u"ends in a dot."), u"ends in a dot.");
  EXPECT_EQ(TApplication::ErrorBoxText(u""), u"");
  EXPECT_EQ(TApplication::ErrorBoxText(u"'' is not a valid integer value"), u"'' is not a valid integer value.");
  EXPECT_EQ(TApplication::ErrorBoxText(u"文件"), u"文件.");
}

TEST(Dispatcher, ShowsTheFailureAndEndsTheEventOnly) {
  TestUi().Clear();
  int after = 0;
  // Dispatch catches the exception and returns false, so the code after it still runs.
  bool ok = Application->Dispatch([] { throw EXMLDocError(u"No active document"); });
  after = 1;
  EXPECT_FALSE(ok);
  EXPECT_EQ(after, 1);
  ASSERT_EQ(TestUi().messages.size(), 1u);
  EXPECT_EQ(TestUi().messages[0].text, u"No active document.");
  EXPECT_EQ(TestUi().messages[0].kind, TMessageKind::Error);
  EXPECT_TRUE(Application->Dispatch([] {}));
  EXPECT_EQ(TestUi().messages.size(), 1u);
}

TEST(Dispatcher, NestedFailureIsShownAtItsOwnDispatch) {
  TestUi().Clear();
  bool outerOk = Application->Dispatch([] {
    Application->Dispatch([] { throw EConvertError(u"inner"); });
  });
  // The inner Dispatch has already handled the failure, so the outer handler returns normally and
  // the message is shown once.
  EXPECT_TRUE(outerOk);
  EXPECT_EQ(TestUi().Texts(), std::vector<std::string>{"inner."});
}

TEST(Format, ReplacesPlaceholdersInOrder) {
  EXPECT_EQ(Format(u"Cannot open file %s", {u"/tmp/a.bmp"}), u"Cannot open file /tmp/a.bmp");
  EXPECT_EQ(Format(u"%s-%s", {u"a", u"b"}), u"a-b");
}

TEST(Screen, DisplayBitsPerPixel) {
  const TScreenMetrics saved = Application->Screen();
  const std::pair<int, int> cases[] = {{32, 32}, {24, 32}, {16, 16}, {8, 24}, {1, 24}};
  // Depth 24 is reported as 32, while 8 and 1 are reported as 24. EXPECT does not leave the loop,
  // so a mismatch still reaches the restoring call below.
  for (auto [depth, bpp] : cases) {
    TScreenMetrics m = saved;
    m.Depth = depth;
    Application->SetScreen(m);
    EXPECT_EQ(Application->DisplayBitsPerPixel(), bpp) << depth;
  }
  Application->SetScreen(saved);
}
