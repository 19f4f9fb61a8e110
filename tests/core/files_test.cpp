// Writing a set of files: all replaced together, or none.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "test_support.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(WriteFilesAtomic, AllOrNothing) {
    test::TempDir d;
    test::writeFile(d / "a.xml", "vechi");
    writeFilesAtomic({{d / "a.xml", "nou a"}, {d / "b.xml", "nou b"}});
    EXPECT_EQ(test::readFile(d / "a.xml"), "nou a");
    EXPECT_EQ(test::readFile(d / "b.xml"), "nou b");
    EXPECT_EQ(entries(d.path()), 2u);

    // The second file cannot be written: the first keeps its bytes, no
    // temporary file stays behind.
    EXPECT_THROW(writeFilesAtomic({{d / "a.xml", "altul"}, {d / "lipsa" / "c.xml", "c"}}), FileError);
    EXPECT_EQ(test::readFile(d / "a.xml"), "nou a");
    EXPECT_EQ(entries(d.path()), 2u);
}

}  // namespace
}  // namespace qor
