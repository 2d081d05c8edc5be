// The browser's commands driven through the window server over a temporary tree: the
// prompts and questions the user sees, what reaches the disk, and the error windows of
// refused cases, which leave the tree as it was.

#include <sys/stat.h>

#include <string>

#include "DialogTestSupport.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "dialogs/files/RFileCommands.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "support/TempFolder.h"

namespace
{
class RFileCommandsTest : public RDialogTest, public RDialogAnswers
{
protected:
  using RDialogAnswers::Press;
  void SetUp() override
  {
    RDialogTest::SetUp();
    ASSERT_EQ(::mkdir(Path("music").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("music/old").c_str(), 0755), 0);
    tree.WriteFile("music/song.wav", Bytes{'R', 'I', 'F', 'F'});
    tree.WriteFile("music/take.wav", Bytes{'R', 'I', 'F', 'F', '2'});
  }
  std::string Path(const std::string& name) const { return tree.Path(name); }
  RString Text(const std::string& name) const { return RString::FromText(Path(name).c_str()); }
  bool Exists(const std::string& name) const
  {
    struct stat s;
    return ::lstat(Path(name).c_str(), &s) == 0;
  }
  TempFolder tree{"kelvane-commands"};
};

// Refused names and renames show an error window after the prompt; the operations' own
// suite covers those cases over a tree, since one script drives one modal window at a time.
TEST_F(RFileCommandsTest, CreatingAFolderAsksForItsName)
{
  script.Start(window.get(), {Answer(" mixes ")});
  EXPECT_EQ(Utf8(RFileCommands::CreateFolder(window.get(), Text("music"))), Path("music/mixes"));
  ASSERT_TRUE(script.Done());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Enter new directory name");
  EXPECT_TRUE(Exists("music/mixes"));
  // Cancelled: nothing asked further, nothing made.
  script.Start(window.get(), {Cancel()});
  EXPECT_TRUE(RFileCommands::CreateFolder(window.get(), Text("music")).IsEmpty());
  EXPECT_TRUE(script.Done());
}

TEST_F(RFileCommandsTest, RenamingShowsTheNameAndKeepsTheExtension)
{
  script.Start(window.get(), {Answer("track")});
  EXPECT_EQ(Utf8(RFileCommands::Rename(window.get(), Text("music/song.wav"), RString("song"), RString("wav"), false)),
            Path("music/track.wav"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Rename file \"song\" to");
  EXPECT_TRUE(Exists("music/track.wav"));
  EXPECT_FALSE(Exists("music/song.wav"));

  seen.clear();
  script.Start(window.get(), {Answer("older")});
  EXPECT_EQ(Utf8(RFileCommands::Rename(window.get(), Text("music/old"), RString("old"), RString(), true)),
            Path("music/older"));
  EXPECT_EQ(seen[0].text, "Rename directory \"old\" to");
}

TEST_F(RFileCommandsTest, DeletingAsksFirstAndOnlyYesDeletes)
{
  struct Case
  {
    const char* entry;
    bool folder;
    const char* button;  // "Button" is Yes, "Button2" No
    const char* question;
    bool deleted;
  };
  const Case cases[] = {
      {"music/song.wav", false, "Button2", "Are you sure you want to delete file \"song\"?", false},
      {"music/song.wav", false, "Button", "Are you sure you want to delete file \"song\"?", true},
      {"music/old", true, "Button", "Are you sure you want to delete directory \"old\" and all subdirectories?", true},
  };
  for (const Case& c : cases)
  {
    seen.clear();
    script.Start(window.get(), {Press(c.button)});
    const std::string shown = std::string(c.entry).find("song") != std::string::npos ? "song" : "old";
    EXPECT_EQ(RFileCommands::Delete(window.get(), Text(c.entry), RString::FromText(shown.c_str()), c.folder), c.deleted);
    ASSERT_TRUE(script.Done()) << c.entry;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, c.question);
    EXPECT_EQ(Exists(c.entry), !c.deleted) << c.entry;
  }
}

TEST_F(RFileCommandsTest, AFolderRemovedFromOutsideIsStillAskedAboutAsAFolder)
{
  ASSERT_EQ(::rmdir(Path("music/old").c_str()), 0);
  script.Start(window.get(), {Press("Button"), Press("Button")});
  EXPECT_FALSE(RFileCommands::Delete(window.get(), Text("music/old"), RString("old"), true));
  ASSERT_GE(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Are you sure you want to delete directory \"old\" and all subdirectories?");
}
}  // namespace
