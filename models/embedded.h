#pragma once
// Files built into the program from the models/ folder.
#include <cstddef>
#include <string_view>
#include <vector>

namespace qor::embedded {

struct File {
    std::string_view name;   // path relative to models/, with '/' separators
    std::string_view data;   // the file's bytes
};

// Every embedded file, ordered by name.
const std::vector<File>& files();

// The file of that relative path (compared without regard to case), or nullptr.
const File* find(std::string_view name);

}  // namespace qor::embedded
