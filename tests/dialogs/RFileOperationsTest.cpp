// The browser's changes on disk over a temporary tree: what they do, and that every refused
// case throws its message and leaves the tree byte for byte as it was.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "dialogs/files/RFileOperations.h"
#include "foundation/RException.h"
#include "support/RStringPrint.h"
#include "support/TempFolder.h"
#include "FileTreeSnapshot.h"

namespace
{
// Runs each file operation on a fixed tree and checks its result on disk, or, for a refused case,
// the start of its message and an unchanged snapshot. SetUp builds music, with files, folders and
// links that lead to a separate outside folder, and points HOME into the tree. ExpectRefused
// carries the refused cases: it takes a snapshot, runs the operation, expects an RException and
// compares again. Since HOME belongs to the whole process, TearDown has to put it back for later
// tests.
RString Text(const std::string& text)
{
  return RString::FromText(text.c_str());
}

class RFileOperationsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const char* home = std::getenv("HOME");
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv.
    savedHome = home ? home : "";
    // Kept apart from the value, so that an unset HOME is later unset again and not left as an
    // empty string.
    hadHome = home != nullptr;
    // The home folder the operations protect lies in the tree, never the user's own.
    Folder("user");
    Folder("user/home");
    ::setenv("HOME", Path("user/home").c_str(), 1);
    Folder("music");
    File("music/song.wav", "RIFF-song");
    File("music/take.wav", "RIFF-take");
    Folder("music/old");
    Folder("music/empty");
    File("music/old/demo.wav", "RIFF-demo");
    Folder("outside");
    File("outside/keep.txt", "keep me");
    // Both links lead out of music, one to a folder and one to a file, so an operation that
    // followed them would change something outside.
    ASSERT_EQ(::symlink(Path("outside").c_str(), Path("music/old/linked").c_str()), 0);
    ASSERT_EQ(::symlink(Path("outside/keep.txt").c_str(), Path("music/keep-link").c_str()), 0);
  }
  void TearDown() override
  {
    if (hadHome)
      ::setenv("HOME", savedHome.c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  std::string Path(const std::string& name) const { return tree.Path(name); }
  void Folder(const std::string& name) const { ASSERT_EQ(::mkdir(Path(name).c_str(), 0755), 0) << name; }
  void File(const std::string& name, const std::string& text) const
  {
    tree.WriteFile(name, Bytes(text.begin(), text.end()));
  }
  FileTreeSnapshot Take() const { return TakeFileTree(tree.GetPath()); }
  bool Exists(const std::string& name) const
  {
    struct stat s;
    // lstat looks at the entry itself, so a link counts as existing even when its target is gone.
    return ::lstat(Path(name).c_str(), &s) == 0;
  }
  // The operation throws a message that starts with the text and changes nothing.
  void ExpectRefused(const std::function<void()>& operation, const std::string& message, const std::string& what)
  {
    const FileTreeSnapshot before = Take();
    try
    {
      operation();
      ADD_FAILURE() << what << ": not refused";
    }
    catch (const RException& e)
    {
      // rfind with position 0 can match only at the very start, so 0 means the message begins with
      // the expected text; whatever follows it is free.
      EXPECT_EQ(Utf8(e.GetMessage()).rfind(message, 0), 0u) << what << ": " << Utf8(e.GetMessage());
    }
    // The snapshot covers the whole temporary tree, so a change in the outside or home folder
    // would show as well.
    EXPECT_EQ(Take(), before) << what;
  }

  TempFolder tree{"kelvane-fileops"};
  std::string savedHome;
  bool hadHome = false;
};

// Every name is tried on creating, on renaming a file and on renaming a folder. The folder and the
// entries named all exist, so the typed name is the only ground for refusal, and the message has
// to be the one about the name.
TEST_F(RFileOperationsTest, TypedNamesThatLeadNowhereOrElsewhereAreRefusedFirst)
{
  // Names of blanks alone, and " .. ", are refused because trimming leaves nothing or "..". The
  // literal with \x01 is split because the b of "break" is a hex digit and would join the escape.
  const char* const names[] = {"", "   ", "\t\r\n", ".", "..", " .. ", "a/b", "/", "../music", "old\\x",
                               "line\x01" "break", "empty/"};
  for (const char* name : names)
  {
    const RString typed = Text(name);
    ExpectRefused([&] { RFileOperations::CreateFolder(Text(Path("music")), typed); }, "Invalid file name",
                  std::string("create ") + name);
    ExpectRefused([&] { RFileOperations::Rename(Text(Path("music/song.wav")), typed); }, "Invalid file name",
                  std::string("rename file ") + name);
    ExpectRefused([&] { RFileOperations::Rename(Text(Path("music/old")), typed); }, "Invalid file name",
                  std::string("rename folder ") + name);
  }
  // Spaces and control characters at both ends are trimmed off.
  EXPECT_EQ(Utf8(RFileOperations::CheckTypedName(Text(" \tnew folder \r\n"))), "new folder");
}

// The name " mixes " is trimmed before use, so the returned path ends in "mixes". The refused
// cases all use valid names and fail on the place instead, hence the other message.
TEST_F(RFileOperationsTest, CreatingMakesOneFolderInAnExistingOne)
{
  const RString made = RFileOperations::CreateFolder(Text(Path("music")), Text(" mixes "));
  EXPECT_EQ(Utf8(made), Path("music/mixes"));
  struct stat s;
  ASSERT_EQ(::stat(Path("music/mixes").c_str(), &s), 0);
  EXPECT_TRUE(S_ISDIR(s.st_mode));

  struct Case
  {
    std::string folder;
    const char* name;
    const char* what;
  };
  // An entry already there is refused whether it is a folder or a file. The row for the link
  // matters because the target is a real folder: making one through it would change the outside
  // folder.
  const Case cases[] = {
      {Path("music"), "old", "an existing folder"},
      {Path("music"), "song.wav", "an existing file"},
      {Path("missing/deeper"), "new", "a folder whose parents are missing"},
      {Path("music/song.wav"), "new", "inside a file"},
      {Path("music/old/linked"), "new", "inside a link to a folder"},
      {"", "new", "the empty path"},
      {"music", "new", "a relative path"},
  };
  for (const Case& c : cases)
    ExpectRefused([&] { RFileOperations::CreateFolder(Text(c.folder), Text(c.name)); }, "Could not create path",
                  c.what);
  // Missing parents aren't made along the way, so the first part of the path must still be absent.
  EXPECT_FALSE(Exists("missing"));
}

TEST_F(RFileOperationsTest, RenamingNeverReplacesAnExistingEntry)
{
  struct Case
  {
    const char* from;
    const char* to;
    const char* what;
  };
  // A plain POSIX rename would silently replace the file in the first row and the empty folder in
  // the third, so these rows would fail if the operation relied on it alone. The link row uses the
  // link's own name, and its target has to stay untouched as well.
  const Case cases[] = {
      {"music/song.wav", "take.wav", "a file onto a file"},
      {"music/song.wav", "old", "a file onto a folder"},
      {"music/old", "empty", "a folder onto an empty folder"},
      {"music/empty", "song.wav", "a folder onto a file"},
      {"music/keep-link", "song.wav", "a link onto a file"},
      {"music/gone.wav", "new.wav", "a missing entry"},
  };
  for (const Case& c : cases)
    ExpectRefused([&] { RFileOperations::Rename(Text(Path(c.from)), Text(c.to)); }, "Could not rename file",
                  c.what);
  ExpectRefused([&] { RFileOperations::Rename(RString(), Text("x")); }, "Could not rename file", "the empty path");
  ExpectRefused([&] { RFileOperations::Rename(Text("/"), Text("x")); }, "Could not rename file", "the root");
  ExpectRefused([&] { RFileOperations::Rename(Text(Path("user/home")), Text("x")); }, "Could not rename file",
                "the home folder");

  EXPECT_EQ(Utf8(RFileOperations::Rename(Text(Path("music/song.wav")), Text("track.wav"))), Path("music/track.wav"));
  EXPECT_FALSE(Exists("music/song.wav"));
  // The bytes show that the file was moved whole and not made anew under the new name.
  EXPECT_EQ(ReadFileBytes(Path("music/track.wav")), Bytes({'R', 'I', 'F', 'F', '-', 's', 'o', 'n', 'g'}));
  EXPECT_EQ(Utf8(RFileOperations::Rename(Text(Path("music/old")), Text("older"))), Path("music/older"));
  EXPECT_TRUE(Exists("music/older/demo.wav"));
}

TEST_F(RFileOperationsTest, TheLinkFormOfRenamingNeverReplacesEither)
{
  // Both arguments are full paths here, whereas Rename takes a path and a bare name. Existing
  // targets, folders and the empty path are refused with the same message as in Rename.
  ExpectRefused([&] { RFileOperations::RenameByLink(Text(Path("music/song.wav")), Text(Path("music/take.wav"))); },
                "Could not rename file", "onto a file");
  ExpectRefused([&] { RFileOperations::RenameByLink(Text(Path("music/old")), Text(Path("music/new"))); },
                "Could not rename file", "a folder");
  ExpectRefused([&] { RFileOperations::RenameByLink(RString(), Text(Path("music/new"))); }, "Could not rename file",
                "the empty path");
  RFileOperations::RenameByLink(Text(Path("music/take.wav")), Text(Path("music/take2.wav")));
  // The old name has to be gone at the end, so that the file isn't left under two names.
  EXPECT_FALSE(Exists("music/take.wav"));
  EXPECT_EQ(ReadFileBytes(Path("music/take2.wav")), Bytes({'R', 'I', 'F', 'F', '-', 't', 'a', 'k', 'e'}));
}

TEST_F(RFileOperationsTest, ProtectedFoldersAreNeverDeleted)
{
  struct Case
  {
    std::string path;
    const char* what;
  };
  // The same folder is spelt in several ways, with a doubled slash, a trailing slash and a detour
  // through "..", so comparing the text of paths wouldn't be enough. A folder that merely holds
  // the home folder is refused too, because deleting it would take the home folder along.
  const Case cases[] = {
      {"", "the empty path"},
      {"music", "a relative path"},
      {"/", "the root"},
      {"//", "the root spelt twice"},
      {Path("user/home"), "the home folder"},
      {Path("user/home/"), "the home folder with a separator"},
      {Path("user/home/../home"), "the home folder by a detour"},
      {Path("user"), "a folder holding the home folder"},
      {Path("music/missing"), "a missing folder"},
  };
  for (const Case& c : cases)
    ExpectRefused([&] { RFileOperations::DeleteFolderTree(Text(c.path)); }, "Could not remove directory", c.what);

  // System folders, roots and mount points are asked about only: never deleted in a test.
  const char* const protectedFolders[] = {"/", "/usr", "/usr/", "/etc", "/home", "/var", "/usr/../usr", "/tmp",
                                          "/bin", "/proc"};
  for (const char* folder : protectedFolders)
    EXPECT_TRUE(RFileOperations::IsProtectedFolder(Text(folder))) << folder;
  // An ordinary folder must not count as protected, or the checks above would pass even if every
  // folder did.
  EXPECT_FALSE(RFileOperations::IsProtectedFolder(Text(Path("music/old"))));
  EXPECT_TRUE(RFileOperations::IsMountPoint(Text("/")));
  EXPECT_FALSE(RFileOperations::IsMountPoint(Text(Path("music"))));
  // Whether /proc is a mount point depends on the machine, so it is asked first.
  if (RFileOperations::IsMountPoint(Text("/proc")))
  {
    EXPECT_TRUE(RFileOperations::IsProtectedFolder(Text("/proc")));
  }
}

TEST_F(RFileOperationsTest, DeletingATreeNeverFollowsItsLinks)
{
  // Taken before the deletion, as music holds a link to this folder and another to the file in it.
  const FileTreeSnapshot outside = TakeFileTree(Path("outside"));
  // Catching the exception puts its message into the test's output; an uncaught one would end the
  // test without it.
  try
  {
    RFileOperations::DeleteFolderTree(Text(Path("music")));
  }
  catch (const RException& e)
  {
    FAIL() << Utf8(e.GetMessage());
  }
  EXPECT_FALSE(Exists("music"));
  EXPECT_EQ(TakeFileTree(Path("outside")), outside);

  // A link given as the folder goes alone.
  Folder("links");
  ASSERT_EQ(::symlink(Path("outside").c_str(), Path("links/to-outside").c_str()), 0);
  // The link points to a folder with a file in it. Only the link may go, so the snapshot of the
  // target has to match the first one still.
  RFileOperations::DeleteFolderTree(Text(Path("links/to-outside")));
  EXPECT_FALSE(Exists("links/to-outside"));
  EXPECT_EQ(TakeFileTree(Path("outside")), outside);
}

TEST_F(RFileOperationsTest, DeletingAFileTakesOnlyThatFile)
{
  // A folder isn't a file to this operation, even though DeleteFolderTree would take it.
  ExpectRefused([&] { RFileOperations::DeleteFile(Text(Path("music/old"))); }, "Could not delete file",
                "a folder");
  ExpectRefused([&] { RFileOperations::DeleteFile(RString()); }, "Could not delete file", "the empty path");
  ExpectRefused([&] { RFileOperations::DeleteFile(Text(Path("music/none.wav"))); }, "Could not delete file",
                "a missing file");
  // Deleting a link to a file removes the link alone, so the file it leads to has to exist
  // afterwards.
  RFileOperations::DeleteFile(Text(Path("music/keep-link")));
  EXPECT_FALSE(Exists("music/keep-link"));
  EXPECT_TRUE(Exists("outside/keep.txt"));
  RFileOperations::DeleteFile(Text(Path("music/song.wav")));
  EXPECT_FALSE(Exists("music/song.wav"));
  // The neighbouring file shows that the deletion stopped at the one that was named.
  EXPECT_TRUE(Exists("music/take.wav"));
}
}  // namespace
