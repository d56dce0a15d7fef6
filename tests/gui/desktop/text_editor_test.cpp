// The text editor over a computer's disk: saving, refusals, the disk's order
// and Delete.
#include <gtest/gtest.h>

#include "gui/desktop/text_editor.h"

namespace qmx {
namespace {

// Reduces a disk to its file names in stored order, because that order is what the tests check.
std::vector<std::string> names(const std::vector<FileData>& files) {
  std::vector<std::string> out;
  for (const FileData& f : files) out.push_back(f.name);
  return out;
}

TEST(TextEditor, SaveTrimsTheNameAndKeepsTheDiskInOrder) {
  std::vector<FileData> disk{FileData::text_file("Gamma.txt", "g"), FileData::sized("image.bin", 900)};
  TextEditor e;
  // Saving trims the name and writes it back to the field as well as to current.
  e.file_name = " notes.txt ";
  ASSERT_TRUE(e.save(disk));
  EXPECT_EQ(e.status, "Saved notes.txt (0 bytes).");
  EXPECT_EQ(e.file_name, "notes.txt");
  EXPECT_EQ(e.current, "notes.txt");
  // Two of these names differ only in case and must become two files, since saving matches names
  // exactly. They tie in the sort order, so README.txt, saved later, lands after readme.txt.
  for (const char* n : {"Beta.txt", "alpha.txt", "readme.txt", "README.txt"}) {
    e.file_name = n;
    e.text = "é";
    ASSERT_TRUE(e.save(disk));
  }
  // The size counts UTF-8 bytes: the single letter "é" takes 2.
  EXPECT_EQ(e.status, "Saved README.txt (2 bytes).");
  EXPECT_EQ(names(disk), (std::vector<std::string>{"alpha.txt", "Beta.txt", "Gamma.txt", "image.bin", "notes.txt",
                                                   "readme.txt", "README.txt"}));
  // Saving under an existing name replaces the text in place, so the count stays at 7.
  e.file_name = "alpha.txt";
  e.text = "new";
  ASSERT_TRUE(e.save(disk));
  EXPECT_EQ(disk.size(), 7u);
  EXPECT_EQ(disk[0].text, "new");
}

TEST(TextEditor, RefusalsLeaveTheDisk) {
  std::vector<FileData> disk{FileData::sized("image.bin", 900)};
  // A copy to prove that no refusal changed anything on the disk.
  const std::vector<FileData> before = disk;
  TextEditor e;
  for (const char* n : {"", "  ", "a/b", "a\\b", "c:x"}) {
    e.file_name = n;
    EXPECT_FALSE(e.save(disk)) << n;
    EXPECT_EQ(e.status, "Type a file name (no \\, / or :).");
    EXPECT_TRUE(e.status_is_error);
  }
  // A file that holds no text must not be overwritten by one.
  e.file_name = "image.bin";
  EXPECT_FALSE(e.save(disk));
  EXPECT_EQ(e.status, "image.bin is not a text file; choose another name.");
  EXPECT_EQ(disk, before);
}

TEST(TextEditor, OpenAndDelete) {
  std::vector<FileData> disk{FileData::text_file("a.txt", "A"), FileData::text_file("b.txt", "B")};
  TextEditor e;
  EXPECT_FALSE(e.can_delete(disk));
  e.open_file(disk[1]);
  EXPECT_EQ(e.status, "Opened b.txt.");
  EXPECT_EQ(e.text, "B");
  ASSERT_TRUE(e.delete_current(disk));
  EXPECT_EQ(e.status, "Deleted b.txt.");
  EXPECT_EQ(e.file_name + e.text, "");
  EXPECT_EQ(names(disk), std::vector<std::string>{"a.txt"});
  e.open_file(disk[0]);
  disk.clear();  // removed by other means
  // current still names a.txt, so the answer has to come from searching the disk and not from the
  // editor's own state.
  EXPECT_FALSE(e.can_delete(disk));
  e.new_file();
  EXPECT_EQ(e.status, "New file.");
  EXPECT_FALSE(e.current.has_value());
}

TEST(TextEditor, NamesOrderByTheirLowerCase) {
  EXPECT_TRUE(file_name_less("alpha", "Beta"));
  // Names equal but for case are not less than each other, as a sort's comparison requires.
  EXPECT_FALSE(file_name_less("Beta", "beta"));
  // Lower-casing has to cover accented Latin, Greek and Cyrillic letters, not just ASCII.
  EXPECT_EQ(to_lower_text("ÉCOLE Ωmega Ж"), "école ωmega ж");
}

}  // namespace
}  // namespace qmx
